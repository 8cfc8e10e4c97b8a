// The match finder's lists of ascending input positions, the oldest leaving
// from the front. A list of up to two positions lives inside the object; a
// longer one moves to a block from the owner's BlockPool whose header holds
// where the positions start, the block's room and one spare value for the
// list's owner. The object takes 12 bytes, so that a record holding one
// stays small.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/encoder_block_pool.h"

namespace crw::encoder_internal {

class PositionList {
public:
    static constexpr int32_t kNoSpare = -1;

    void init() { size_and_flag_ = 0; }
    // Returns a block to `pool` and leaves the list empty.
    void release(BlockPool& pool) {
        if (on_heap()) pool.release(heap(), block_class(heap()[kCapacity]));
        size_and_flag_ = 0;
    }
    int32_t size() const { return static_cast<int32_t>(size_and_flag_ & ~kHeapFlag); }
    const int32_t* data() const { return on_heap() ? heap() + kHeader + heap()[kFirst] : words_; }
    int32_t oldest() const { return data()[0]; }

    void append(int32_t pos, BlockPool& pool) {
        const int32_t count = size();
        if (!on_heap()) {
            if (count < kInline) {
                words_[count] = pos;
                ++size_and_flag_;
                return;
            }
            move_to_heap(pool);
        }
        int32_t* block = heap();
        if (block[kFirst] + count == block[kCapacity]) block = make_room(block, count, pool);
        block[kHeader + block[kFirst] + count] = pos;
        ++size_and_flag_;
    }

    void drop_oldest(int32_t count) {
        if (on_heap()) {
            heap()[kFirst] += count;
        } else {
            for (int32_t i = count; i < size() && i < kInline; ++i) words_[i - count] = words_[i];
        }
        size_and_flag_ -= static_cast<uint32_t>(count);
    }

    // The owner's spare value: kept in the heap block, so only a list that
    // has moved there holds one (kNoSpare otherwise).
    int32_t spare() const { return on_heap() ? heap()[kSpare] : kNoSpare; }
    // The list must be on the heap.
    void set_spare(int32_t value) { heap()[kSpare] = value; }
    bool on_heap() const { return (size_and_flag_ & kHeapFlag) != 0; }
    // Starts loading the heap block's header, if there is one.
    void prefetch() const {
        if (on_heap()) __builtin_prefetch(heap());
    }

private:
    static constexpr int32_t kInline = 2;
    static constexpr uint32_t kHeapFlag = 0x80000000u;
    // The heap block: a header of three words, then the room for positions.
    static constexpr int32_t kFirst = 0;     // where the oldest position sits
    static constexpr int32_t kCapacity = 1;  // room for positions
    static constexpr int32_t kSpare = 2;
    static constexpr int32_t kHeader = 3;
    // A block of class c holds BlockPool::class_words(c) words, the header
    // included.
    static int32_t capacity_of(int block_class) {
        return static_cast<int32_t>(BlockPool::class_words(block_class)) - kHeader;
    }
    static int block_class(int32_t capacity) {
        return std::countr_zero(static_cast<uint32_t>(capacity + kHeader)) - BlockPool::kFirstClassBits;
    }

    void move_to_heap(BlockPool& pool) {
        int32_t* block = pool.allocate(0);
        block[kFirst] = 0;
        block[kCapacity] = capacity_of(0);
        block[kSpare] = kNoSpare;
        std::memcpy(block + kHeader, words_, kInline * sizeof(int32_t));
        set_heap(block);
        size_and_flag_ |= kHeapFlag;
    }

    // The block is full at its end: closes the gap left by cut positions,
    // or moves to a block of twice the size when the gap is small.
    int32_t* make_room(int32_t* block, int32_t count, BlockPool& pool) {
        const int32_t* positions = block + kHeader + block[kFirst];
        if (count > block[kCapacity] / 2) {
            const int grown_class = block_class(block[kCapacity]) + 1;
            int32_t* grown = pool.allocate(grown_class);
            grown[kCapacity] = capacity_of(grown_class);
            grown[kSpare] = block[kSpare];
            std::memcpy(grown + kHeader, positions, static_cast<size_t>(count) * sizeof(int32_t));
            pool.release(block, block_class(block[kCapacity]));
            block = grown;
            set_heap(block);
        } else {
            std::memmove(block + kHeader, positions, static_cast<size_t>(count) * sizeof(int32_t));
        }
        block[kFirst] = 0;
        return block;
    }

    // The block's address is kept in the two words that hold the positions
    // of a short list, copied rather than overlaid so that the list needs
    // only the alignment of a position.
    int32_t* heap() const {
        int32_t* block;
        std::memcpy(&block, words_, sizeof block);
        return block;
    }
    void set_heap(int32_t* block) { std::memcpy(words_, &block, sizeof block); }

    static_assert(sizeof(int32_t*) <= kInline * sizeof(int32_t), "a heap address fits in the inline words");
    int32_t words_[kInline];
    uint32_t size_and_flag_;
};

}  // namespace crw::encoder_internal
