// The heap blocks of the match finder's position lists. A pack makes and
// frees millions of short lists; blocks of the small sizes come from slabs
// and go back to a free list of their size, which costs neither the general
// allocator's time nor its header before each block. Larger blocks use the
// heap. Every list is given the pool with each call that may allocate or
// free its block, and must be freed by the pool that made it: the match
// finder holds one pool for all its lists, made before them and freed after.
#pragma once
#include <cstddef>
#include <cstdint>

namespace crw::encoder_internal {

class PositionBlocks {
public:
    PositionBlocks() = default;
    ~PositionBlocks();
    PositionBlocks(const PositionBlocks&) = delete;
    PositionBlocks& operator=(const PositionBlocks&) = delete;

    // Blocks of `words` 32-bit words; the caller tells the size again to
    // free or resize one.
    int32_t* allocate(size_t words);
    void release(int32_t* block, size_t words);
    int32_t* resize(int32_t* block, size_t old_words, size_t new_words);

    size_t memory_bytes() const { return slab_bytes_; }

private:
    // The sizes served from slabs: the blocks of lists with room for 7, 15,
    // 31, 63, 127 and 255 positions (see encoder_position_list.h).
    static constexpr int kClasses = 6;
    static constexpr size_t kSmallestWords = 10;
    static constexpr size_t kSlabBytes = 64 * 1024;
    static int class_of(size_t words);
    static size_t words_of(int size_class) { return ((kSmallestWords - 2) << size_class) + 2; }

    int32_t* take(int size_class);
    void give(int32_t* block, int size_class);

    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free_[kClasses] = {};
    // The unused end of the newest slab of each size.
    char* fresh_[kClasses] = {};
    char* fresh_end_[kClasses] = {};
    // All slabs, chained through their first bytes.
    void* slabs_ = nullptr;
    size_t slab_bytes_ = 0;
};

}  // namespace crw::encoder_internal
