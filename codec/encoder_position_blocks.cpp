#include "codec/encoder_position_blocks.h"

#include <cstring>

#include "core/memory.h"

namespace crw::encoder_internal {
namespace {

// A slab's first bytes chain it to the next; its blocks follow, aligned
// like the chain's pointer.
constexpr size_t kSlabHeader = sizeof(void*);

}  // namespace

PositionBlocks::~PositionBlocks() {
    while (slabs_) {
        void* next;
        std::memcpy(&next, slabs_, sizeof next);
        checked_free(slabs_);
        slabs_ = next;
    }
}

// A served size less two words is a power of two, kSmallestWords - 2 for
// the first class and doubling with each: the class is read off its
// trailing zeros and checked, rather than found by trying each size in
// turn, which cost a record's eviction a mispredicted branch or two.
int PositionBlocks::class_of(size_t words) {
    constexpr int kFirstShift = __builtin_ctzll(kSmallestWords - 2);
    static_assert(((kSmallestWords - 2) & (kSmallestWords - 3)) == 0, "the first class is a power of two plus two");
    const size_t rest = words - 2;
    // The top bit keeps the count defined for a `rest` of 0, which then
    // gives no class (the bit of a 64-bit word: size_t has 32 on a 32-bit
    // build).
    const auto size_class =
        static_cast<unsigned>(__builtin_ctzll(static_cast<uint64_t>(rest) | (uint64_t{1} << 63)) - kFirstShift);
    return size_class < kClasses && words == words_of(static_cast<int>(size_class)) ? static_cast<int>(size_class)
                                                                                      : -1;
}

int32_t* PositionBlocks::take(int size_class) {
    if (FreeBlock* block = free_[size_class]) {
        free_[size_class] = block->next;
        return reinterpret_cast<int32_t*>(block);
    }
    const size_t bytes = words_of(size_class) * sizeof(int32_t);
    if (static_cast<size_t>(fresh_end_[size_class] - fresh_[size_class]) < bytes) {
        auto* slab = static_cast<char*>(checked_malloc(kSlabBytes));
        std::memcpy(slab, &slabs_, sizeof slabs_);
        slabs_ = slab;
        slab_bytes_ += kSlabBytes;
        fresh_[size_class] = slab + kSlabHeader;
        fresh_end_[size_class] = slab + kSlabBytes;
    }
    auto* block = reinterpret_cast<int32_t*>(fresh_[size_class]);
    fresh_[size_class] += bytes;
    return block;
}

void PositionBlocks::give(int32_t* block, int size_class) {
    auto* freed = reinterpret_cast<FreeBlock*>(block);
    freed->next = free_[size_class];
    free_[size_class] = freed;
}

int32_t* PositionBlocks::allocate(size_t words) {
    const int size_class = class_of(words);
    if (size_class < 0) return static_cast<int32_t*>(checked_malloc(words * sizeof(int32_t)));
    return take(size_class);
}

void PositionBlocks::release(int32_t* block, size_t words) {
    const int size_class = class_of(words);
    if (size_class < 0) checked_free(block);
    else give(block, size_class);
}

int32_t* PositionBlocks::resize(int32_t* block, size_t old_words, size_t new_words) {
    const bool old_pooled = class_of(old_words) >= 0;
    const bool new_pooled = class_of(new_words) >= 0;
    if (!old_pooled && !new_pooled)
        return static_cast<int32_t*>(checked_realloc(block, new_words * sizeof(int32_t)));
    int32_t* grown = allocate(new_words);
    std::memcpy(grown, block, (old_words < new_words ? old_words : new_words) * sizeof(int32_t));
    release(block, old_words);
    return grown;
}

}  // namespace crw::encoder_internal
