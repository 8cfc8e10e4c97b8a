// Room for the match finder's big arrays (its pools of records and its key
// tables, megabytes each, read at random). On Linux a block of 2 MB or more
// is mapped on its own, aligned to the kernel's 2 MB pages and marked for
// them, so that reads spread across it seldom miss the processor's cache of
// address translations, and it goes back to the system when freed;
// elsewhere, and for smaller blocks, it is a plain checked allocation. A
// block is freed with its size. Running out of memory is the fatal
// out-of-memory error, as for every allocation after the output's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/memory.h"

namespace crw::encoder_internal {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr size_t kLargePage = size_t{2} << 20;

inline size_t whole_large_pages(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

inline void* allocate_large(size_t bytes) {
    if (bytes < kLargePage) return checked_malloc(bytes);
    const size_t length = whole_large_pages(bytes);
    // One page more than needed, so that an aligned run of pages lies
    // inside; the rest is given back.
    void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) out_of_memory(bytes);
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) munmap(mapped, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + length), start + kLargePage - aligned);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);  // a hint: refused, the block still serves
    return block;
}

inline void free_large(void* block, size_t bytes) {
    if (!block) return;
    if (bytes < kLargePage) checked_free(block);
    else munmap(block, whole_large_pages(bytes));
}

// A block of `bytes` holding the first `used` bytes of `block` (of
// `block_bytes`), which is freed. A mapped block grows where it is, or
// moves whole without a copy (keeping its mark).
inline void* reallocate_large(void* block, size_t block_bytes, size_t used, size_t bytes) {
    if (block && block_bytes >= kLargePage && bytes >= kLargePage) {
        void* moved = mremap(block, whole_large_pages(block_bytes), whole_large_pages(bytes), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) out_of_memory(bytes);
        return moved;
    }
    void* moved = allocate_large(bytes);
    if (used) std::memcpy(moved, block, used);
    free_large(block, block_bytes);
    return moved;
}
#else
inline void* allocate_large(size_t bytes) { return checked_malloc(bytes); }
inline void free_large(void* block, size_t) { checked_free(block); }
inline void* reallocate_large(void* block, size_t, size_t, size_t bytes) { return checked_realloc(block, bytes); }
#endif

}  // namespace crw::encoder_internal
