// The blocks that hold the match finder's longer position lists. A list's
// block doubles as it grows, so blocks come in a few sizes; each size has a
// free list, and new blocks are cut one after another from large slabs. A
// block freed by an eviction is taken again by the next list that grows to
// its size, still in the cache, and no block carries an allocator's header.
// The largest blocks, rare and long-lived, come from the heap directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"

namespace crw::encoder_internal {

class BlockPool {
public:
    // Blocks of class c hold 2^(c + kFirstClassBits) words.
    static constexpr int kFirstClassBits = 3;
    static constexpr int kPooledClasses = 7;  // 8 to 512 words

    BlockPool() = default;
    ~BlockPool() {
        for (int32_t i = 0; i < slab_count_; ++i) checked_free(slabs_[i]);
        checked_free(slabs_);
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    static size_t class_words(int block_class) { return size_t{1} << (block_class + kFirstClassBits); }

    int32_t* allocate(int block_class) {
        if (block_class >= kPooledClasses)
            return static_cast<int32_t*>(checked_malloc(class_words(block_class) * sizeof(int32_t)));
        int32_t* block = free_[block_class];
        if (block) {
            free_[block_class] = next_free(block);
            return block;
        }
        const size_t words = class_words(block_class);
        if (slab_left_ < words) new_slab();
        block = slab_next_;
        slab_next_ += words;
        slab_left_ -= words;
        return block;
    }

    void release(int32_t* block, int block_class) {
        if (block_class >= kPooledClasses) {
            checked_free(block);
            return;
        }
        std::memcpy(block, &free_[block_class], sizeof block);
        free_[block_class] = block;
    }

    // Bytes taken from the heap for slabs (not counting the largest blocks).
    size_t slab_bytes() const { return static_cast<size_t>(slab_count_) * kSlabWords * sizeof(int32_t); }

private:
    // 256 KB: large enough that slabs are few, small enough that a short
    // input does not hold much it never uses.
    static constexpr size_t kSlabWords = size_t{1} << 16;

    static int32_t* next_free(int32_t* block) {
        int32_t* next;
        std::memcpy(&next, block, sizeof next);
        return next;
    }

    void new_slab() {
        if (slab_count_ == slab_room_) {
            slab_room_ = slab_room_ ? slab_room_ * 2 : 16;
            slabs_ = static_cast<int32_t**>(checked_realloc(slabs_, static_cast<size_t>(slab_room_) * sizeof *slabs_));
        }
        // The end of the last slab is too short for this block: it goes to
        // the free lists in the largest pieces that fit, so nothing is lost.
        for (int c = kPooledClasses - 1; c >= 0; --c)
            while (slab_left_ >= class_words(c)) {
                release(slab_next_, c);
                slab_next_ += class_words(c);
                slab_left_ -= class_words(c);
            }
        slab_next_ = static_cast<int32_t*>(checked_malloc(kSlabWords * sizeof(int32_t)));
        slabs_[slab_count_++] = slab_next_;
        slab_left_ = kSlabWords;
    }

    int32_t* free_[kPooledClasses] = {};
    int32_t** slabs_ = nullptr;
    int32_t slab_count_ = 0;
    int32_t slab_room_ = 0;
    int32_t* slab_next_ = nullptr;
    size_t slab_left_ = 0;
};

}  // namespace crw::encoder_internal
