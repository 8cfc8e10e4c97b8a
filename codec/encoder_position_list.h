// The match finder's lists of ascending input positions, the oldest leaving
// from the front. A list of up to two positions lives inside the object; a
// longer one moves to a heap block whose header holds where the positions
// start, the block's room and one spare value for the list's owner. The
// object takes 12 bytes, so that a record holding one stays small, and keeps
// a byte for its owner beside its size.
#pragma once
#include <cstdint>
#include <cstring>

#include "codec/encoder_position_blocks.h"

namespace crw::encoder_internal {

class PositionList {
public:
    static constexpr int32_t kNoSpare = -1;

    void init() { size_and_flag_ = 0; }
    // Frees a heap block (to the pool that made it) and leaves the list empty.
    void release(PositionBlocks& blocks) {
        if (on_heap()) blocks.release(heap(), kHeader + static_cast<size_t>(heap()[kCapacity]));
        size_and_flag_ = 0;
    }
    int32_t size() const { return static_cast<int32_t>(size_and_flag_ & kSizeMask); }
    const int32_t* data() const { return on_heap() ? heap() + kHeader + heap()[kFirst] : words_; }
    int32_t oldest() const { return data()[0]; }

    // `blocks` gives the heap block when the list outgrows its room.
    void append(int32_t pos, PositionBlocks& blocks) {
        if (append_in_place(pos)) return;
        // Moved to a block, or its cut positions closed up or the block
        // grown: either leaves room at the end.
        if (!on_heap()) move_to_heap(blocks);
        else make_room(heap(), size(), blocks);
        append_in_place(pos);
    }

    // Appends `pos` when the list has room for it where it is: false, with
    // nothing changed, when it needs a block or more room (append() then).
    bool append_in_place(int32_t pos) {
        const int32_t count = size();
        if (!on_heap()) {
            if (count == kInline) return false;
            words_[count] = pos;
        } else {
            int32_t* block = heap();
            const int32_t end = block[kFirst] + count;
            if (end == block[kCapacity]) return false;
            block[kHeader + end] = pos;
        }
        ++size_and_flag_;
        return true;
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
    // A byte the list's owner keeps in the list's own word (0 after init()
    // and release()), so that a small record needs no word of its own.
    uint32_t tag() const { return (size_and_flag_ & kTagMask) >> kTagShift; }
    void set_tag(uint32_t tag) { size_and_flag_ = (size_and_flag_ & ~kTagMask) | (tag << kTagShift); }
    static constexpr uint32_t kLargestTag = 0xFF;
    // Starts loading the heap block's header, if there is one.
    void prefetch() const {
        if (on_heap()) __builtin_prefetch(heap());
    }

private:
    static constexpr int32_t kInline = 2;
    static constexpr uint32_t kHeapFlag = 0x80000000u;
    static constexpr uint32_t kTagShift = 23;
    static constexpr uint32_t kTagMask = kLargestTag << kTagShift;
    // So a list holds at most 2^23 - 1 positions.
    static constexpr uint32_t kSizeMask = (1u << kTagShift) - 1;
    // The heap block: a header of three words, then the room for positions.
    static constexpr int32_t kFirst = 0;     // where the oldest position sits
    static constexpr int32_t kCapacity = 1;  // room for positions
    static constexpr int32_t kSpare = 2;
    static constexpr int32_t kHeader = 3;
    // Blocks of 10, 18, 34... words: the sizes that the block pool serves,
    // and with the 8 bytes a common allocator keeps before each block, they
    // fill its 16-byte steps exactly.
    static constexpr int32_t kFirstHeapCapacity = 7;
    static int32_t grown_capacity(int32_t capacity) { return capacity * 2 + 1; }

    void move_to_heap(PositionBlocks& blocks) {
        int32_t* block = blocks.allocate(kHeader + kFirstHeapCapacity);
        block[kFirst] = 0;
        block[kCapacity] = kFirstHeapCapacity;
        block[kSpare] = kNoSpare;
        std::memcpy(block + kHeader, words_, kInline * sizeof(int32_t));
        set_heap(block);
        size_and_flag_ |= kHeapFlag;
    }

    // The block is full at its end: closes the gap left by cut positions,
    // or about doubles the room when the gap is small.
    int32_t* make_room(int32_t* block, int32_t count, PositionBlocks& blocks) {
        int32_t* positions = block + kHeader;
        std::memmove(positions, positions + block[kFirst], static_cast<size_t>(count) * sizeof(int32_t));
        block[kFirst] = 0;
        if (count > block[kCapacity] / 2) {
            const int32_t capacity = grown_capacity(block[kCapacity]);
            block = blocks.resize(block, kHeader + static_cast<size_t>(block[kCapacity]),
                                  kHeader + static_cast<size_t>(capacity));
            block[kCapacity] = capacity;
            set_heap(block);
        }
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
