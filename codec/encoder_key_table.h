// The match finder's hash table: open addressing with linear probing, the key
// stored in the slot beside the record's index, so that a lookup touches the
// table alone and never a record. Erasing shifts later slots back, so there
// are no tombstones and lookups stay short. The slot count need not be a
// power of two: a key's home is its hash scaled to the slot count, so the
// table is sized to what it plans for, not to the next power of two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/encoder_open_addressing.h"
#include "core/memory.h"

namespace crw::encoder_internal {

// The word a key's hash is taken from: a plain key is its own word; a
// compound key (found by argument-dependent lookup) gives its own.
inline uint64_t key_word(uint32_t key) { return key; }
inline uint64_t key_word(uint64_t key) { return key; }

template <class Key>
class KeyTable {
public:
    static constexpr int32_t kEmpty = -1;

    // Room for `expected` keys before the table first grows.
    explicit KeyTable(uint32_t expected) : fewest_slots_(slots_for(expected)) { allocate(fewest_slots_); }
    ~KeyTable() { checked_free(slots_); }
    KeyTable(const KeyTable&) = delete;
    KeyTable& operator=(const KeyTable&) = delete;

    int32_t find(Key key) const {
        for (uint32_t i = home(key);; i = next(i)) {
            const Slot& s = slots_[i];
            if (s.index == kEmpty) return kEmpty;
            if (s.key == key) return s.index;
        }
    }

    // The index stored for `key`; when absent, `make()` gives one to store.
    template <class Make>
    int32_t find_or_insert(Key key, Make make) {
        if (count_ >= grow_at_) grow();
        uint32_t i = home(key);
        for (;; i = next(i)) {
            const Slot& s = slots_[i];
            if (s.index == kEmpty) break;
            if (s.key == key) return s.index;
        }
        const int32_t index = make();
        slots_[i].key = key;
        slots_[i].index = index;
        ++count_;
        return index;
    }

    // Removes a key that is present.
    void erase(Key key) {
        uint32_t i = home(key);
        while (slots_[i].key != key || slots_[i].index == kEmpty) i = next(i);
        // Move back every later slot of the run that may sit at `i`.
        // The entry at j is copied to i either way, without a branch on
        // whether it moves: when it stays, i stays the hole and the copy is
        // overwritten later or emptied at the end.
        for (uint32_t j = next(i); slots_[j].index != kEmpty; j = next(j)) {
            const bool stays = open_addressing::stays_behind(i, j, home(slots_[j].key), size_);
            slots_[i] = slots_[j];
            i ^= (i ^ j) & (static_cast<uint32_t>(stays) - 1);
        }
        slots_[i].index = kEmpty;
        --count_;
        if (count_ < shrink_at_) resize(slots_for(static_cast<uint64_t>(count_) * 2));
    }

    // Empties the table and gives back the room it grew to beyond what it
    // was made for.
    void clear() {
        checked_free(slots_);
        allocate(fewest_slots_);
    }

    void prefetch(Key key) const { __builtin_prefetch(&slots_[home(key)]); }
    size_t memory_bytes() const { return static_cast<size_t>(size_) * sizeof(Slot); }

private:
    // Packed to the alignment of the index, so that an eight-byte key takes
    // 12 bytes a slot rather than 16.
    struct __attribute__((packed, aligned(4))) Slot {
        Key key;
        int32_t index;
    };
    static uint32_t slots_for(uint64_t keys) { return open_addressing::slots_for(keys); }

    uint32_t home(Key key) const { return open_addressing::home(key_word(key), size_); }
    uint32_t next(uint32_t i) const { return open_addressing::next(i, size_); }

    void allocate(uint32_t size) {
        slots_ = static_cast<Slot*>(checked_malloc(static_cast<size_t>(size) * sizeof(Slot)));
        for (size_t i = 0; i < size; ++i) slots_[i].index = kEmpty;
        size_ = size;
        grow_at_ = open_addressing::grow_at(size);
        shrink_at_ = size > fewest_slots_ ? grow_at_ / kShrinkFactor : 0;
        count_ = 0;
    }

    void grow() { resize(slots_for(static_cast<uint64_t>(count_) * 2)); }

    void resize(uint32_t size) {
        Slot* old = slots_;
        const uint32_t old_size = size_;
        allocate(size < fewest_slots_ ? fewest_slots_ : size);
        for (uint32_t i = 0; i < old_size; ++i) {
            if (old[i].index == kEmpty) continue;
            uint32_t j = home(old[i].key);
            while (slots_[j].index != kEmpty) j = next(j);
            slots_[j] = old[i];
            ++count_;
        }
        checked_free(old);
    }

    // A table that grew shrinks, to room for twice its keys, once it holds a
    // quarter of what makes it grow, but never below the room it was made
    // with: keys come and go in bursts (the sub-records of a busy record),
    // and a table sized for a past burst would keep its room to the end.
    static constexpr uint32_t kShrinkFactor = 4;

    const uint32_t fewest_slots_;
    Slot* slots_ = nullptr;
    uint32_t size_ = 0;
    uint32_t grow_at_ = 0;
    uint32_t shrink_at_ = 0;
    uint32_t count_ = 0;
};

}  // namespace crw::encoder_internal
