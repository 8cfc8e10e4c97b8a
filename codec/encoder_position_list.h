// The match finder's lists of ascending input positions, the oldest leaving
// from the front. A list of up to two positions lives inside the object; a
// longer one moves to a heap block, addressed at its oldest position, with a
// short header before it (how many were cut from its front, the room, one
// spare value for the list's owner); the room left at the end is kept beside
// the address, so that an append in place reads nothing of the block. The
// object takes 12 bytes, so that a record holding one stays small, and keeps
// a byte for its owner beside its size.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "codec/encoder_position_blocks.h"

namespace crw::encoder_internal {

class PositionList {
public:
    static constexpr int32_t kNoSpare = -1;

    void init() { size_and_flag_ = 0; }
    // Frees a heap block (to the pool that made it) and leaves the list empty.
    void release(PositionBlocks& blocks) {
        if (on_heap()) {
            const int32_t* positions = heap();
            blocks.release(block_of(positions), block_words(positions[kCapacityAt]));
        }
        size_and_flag_ = 0;
    }
    int32_t size() const { return static_cast<int32_t>(size_and_flag_ & kSizeMask); }
    const int32_t* data() const { return on_heap() ? heap() : words_; }
    int32_t oldest() const { return data()[0]; }

    // `blocks` gives the heap block when the list outgrows its room.
    void append(int32_t pos, PositionBlocks& blocks) {
        if (append_in_place(pos)) return;
        // Moved to a block, or the room left told anew (its cut positions
        // closed up or the block grown first when it is full at its end):
        // either leaves room at the end.
        if (!on_heap()) move_to_heap(blocks);
        else make_room(blocks);
        append_in_place(pos);
    }

    // Appends `pos` when the list has room for it where it is: false, with
    // nothing changed, when it needs a block or more room (append() then).
    // The room is told by the list's own words, so the block is only written.
    bool append_in_place(int32_t pos) {
        const int32_t count = size();
        if (!on_heap()) {
            if (count == kInline) return false;
            words_[count] = pos;
        } else {
            const uint64_t address = heap_word();
            // No room told: none left, or more than the words can tell
            // (append() then reads the header).
            if (address < kRoomUnit) return false;
            reinterpret_cast<int32_t*>(static_cast<uintptr_t>(address & kAddressMask))[count] = pos;
            set_heap_word(address - kRoomUnit);
        }
        ++size_and_flag_;
        return true;
    }

    // Cuts the oldest `count` positions; on the heap the header moves up
    // over them, so that it stays just before the oldest, and the address
    // with it (the room left at the end stays as it was).
    void drop_oldest(int32_t count) {
        if (on_heap()) {
            const uint64_t address = heap_word();
            int32_t* positions = heap();
            int32_t header[kHeader];
            std::memcpy(header, positions - kHeader, sizeof header);
            header[kHeader + kCutAt] += count;  // the header's first word
            std::memcpy(positions + count - kHeader, header, sizeof header);
            set_heap_word(address + static_cast<uint64_t>(count) * sizeof(int32_t));
        } else {
            for (int32_t i = count; i < size() && i < kInline; ++i) words_[i - count] = words_[i];
        }
        size_and_flag_ -= static_cast<uint32_t>(count);
    }

    // The owner's spare value: kept in the heap block, so only a list that
    // has moved there holds one (kNoSpare otherwise). A bit of the list's
    // word tells whether it holds one, so that asking needs no load of the
    // block.
    int32_t spare() const { return has_spare() ? heap()[kSpareAt] : kNoSpare; }
    bool has_spare() const { return (size_and_flag_ & kSpareFlag) != 0; }
    // The list must be on the heap.
    void set_spare(int32_t value) {
        heap()[kSpareAt] = value;
        if (value == kNoSpare) size_and_flag_ &= ~kSpareFlag;
        else size_and_flag_ |= kSpareFlag;
    }
    bool on_heap() const { return (size_and_flag_ & kHeapFlag) != 0; }
    // A byte the list's owner keeps in the list's own word (0 after init()
    // and release()), so that a small record needs no word of its own.
    uint32_t tag() const { return (size_and_flag_ & kTagMask) >> kTagShift; }
    void set_tag(uint32_t tag) { size_and_flag_ = (size_and_flag_ & ~kTagMask) | (tag << kTagShift); }
    static constexpr uint32_t kLargestTag = 0xFF;
    // Starts loading the spot of the next position, if on the heap.
    void prefetch() const {
        if (on_heap()) __builtin_prefetch(heap() + size());
    }

private:
    static constexpr int32_t kInline = 2;
    static constexpr uint32_t kHeapFlag = 0x80000000u;
    static constexpr uint32_t kTagShift = 23;
    static constexpr uint32_t kTagMask = kLargestTag << kTagShift;
    static constexpr uint32_t kSpareFlag = 1u << (kTagShift - 1);
    // So a list holds at most 2^22 - 1 positions.
    static constexpr uint32_t kSizeMask = kSpareFlag - 1;
    // The heap address takes the low bits of the 64 that the inline words
    // hold (48 for a 64-bit address: all that a user-space address of the
    // platforms built for uses); the bits above hold the room left after the
    // newest position, or less when the room is larger (append() then finds
    // the rest).
    static constexpr int kRoomShift = sizeof(void*) == sizeof(uint64_t) ? 48 : 32;
    static constexpr uint64_t kRoomUnit = uint64_t{1} << kRoomShift;
    static constexpr uint64_t kAddressMask = kRoomUnit - 1;
    static constexpr int32_t kLargestRoomTold = 0xFFFF;
    // The heap block: a header of three words, then the room for positions.
    // The list's address points at its oldest position, and the header sits
    // just before it, moved up as the oldest are cut: how many words were
    // cut since the room was last compacted, the room, and the spare value.
    static constexpr int32_t kHeader = 3;
    static constexpr int32_t kCutAt = -3;
    static constexpr int32_t kCapacityAt = -2;
    static constexpr int32_t kSpareAt = -1;
    // Blocks of 10, 18, 34... words: the sizes that the block pool serves,
    // and with the 8 bytes a common allocator keeps before each block, they
    // fill its 16-byte steps exactly.
    static constexpr int32_t kFirstHeapCapacity = 7;
    static int32_t grown_capacity(int32_t capacity) { return capacity * 2 + 1; }
    static size_t block_words(int32_t capacity) { return kHeader + static_cast<size_t>(capacity); }
    static int32_t* block_of(const int32_t* positions) {
        return const_cast<int32_t*>(positions) - kHeader - positions[kCutAt];
    }

    void move_to_heap(PositionBlocks& blocks) {
        int32_t* block = blocks.allocate(block_words(kFirstHeapCapacity));
        int32_t* positions = block + kHeader;
        positions[kCutAt] = 0;
        positions[kCapacityAt] = kFirstHeapCapacity;
        positions[kSpareAt] = kNoSpare;
        std::memcpy(positions, words_, kInline * sizeof(int32_t));
        set_heap(positions, kFirstHeapCapacity - kInline);
        size_and_flag_ |= kHeapFlag;
    }

    // Tells the room left at the end anew, which the list's words had run
    // out of: the room there when they told less than it held, else, with
    // the block full at its end, the room after closing the gap left by cut
    // positions, or after about doubling the block when the gap is small.
    void make_room(PositionBlocks& blocks) {
        int32_t* positions = heap();
        const int32_t count = size();
        const int32_t capacity = positions[kCapacityAt];
        int32_t room = capacity - positions[kCutAt] - count;
        if (room == 0) {
            const int32_t spare = positions[kSpareAt];
            int32_t* block = block_of(positions);
            std::memmove(block + kHeader, positions, static_cast<size_t>(count) * sizeof(int32_t));
            int32_t grown = capacity;
            if (count > capacity / 2) {
                grown = grown_capacity(capacity);
                block = blocks.resize(block, block_words(capacity), block_words(grown));
            }
            positions = block + kHeader;
            positions[kCutAt] = 0;
            positions[kCapacityAt] = grown;
            positions[kSpareAt] = spare;
            room = grown - count;
        }
        set_heap(positions, room);
    }

    // The address (and room) of the heap positions are kept in the two words
    // that hold the positions of a short list, copied rather than overlaid so
    // that the list needs only the alignment of a position.
    uint64_t heap_word() const {
        uint64_t word;
        std::memcpy(&word, words_, sizeof word);
        return word;
    }
    void set_heap_word(uint64_t word) { std::memcpy(words_, &word, sizeof word); }
    int32_t* heap() const { return reinterpret_cast<int32_t*>(static_cast<uintptr_t>(heap_word() & kAddressMask)); }
    void set_heap(int32_t* positions, int32_t room) {
        const uint64_t address = reinterpret_cast<uintptr_t>(positions);
        // An address wider than 48 bits is not met in user space (nor can
        // a 32-bit one be wider than its 32).
        if (address > kAddressMask) std::abort();
        const uint64_t told = static_cast<uint64_t>(room < kLargestRoomTold ? room : kLargestRoomTold);
        set_heap_word(address | told << kRoomShift);
    }

    static_assert(sizeof(uint64_t) == kInline * sizeof(int32_t), "a heap address and its room fit in the inline words");
    int32_t words_[kInline];
    uint32_t size_and_flag_;
};

}  // namespace crw::encoder_internal
