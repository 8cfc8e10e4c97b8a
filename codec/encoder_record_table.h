// The match finder's records, kept in the slots of a hash table with open
// addressing and linear probing: finding a record, adding a position to it
// and evicting it each touch the one slot, with no separate record to load.
// Erasing shifts later slots back, so there are no tombstones; records move
// then, so nothing may keep a slot's index across an erase or an insert.
// A key's home is its hash scaled to the slot count, so the table is sized
// to what it plans for, not to the next power of two.
#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/encoder_position_list.h"
#include "codec/encoder_open_addressing.h"
#include "core/memory.h"

namespace crw::encoder_internal {

// One key's record. Its ring entries count the record's entries in the
// recency ring, of which the newest gives its place; a record always has
// one, so 0 marks an empty slot. The count is kept in the positions' tag,
// which leaves the record 16 bytes, four to a cache line: a record holds at
// most the largest entry limit (804,000) and a copy's inner positions, far
// below the most a tagged list can hold.
struct Record {
    uint32_t key;
    PositionList positions;
    uint32_t ring_entries() const { return positions.tag(); }
    void set_ring_entries(uint32_t count) { positions.set_tag(count); }
};

class RecordTable {
public:
    static constexpr int32_t kAbsent = -1;

    // Room for `expected` records before the table first grows; `blocks`
    // made the records' position blocks and must outlive the table.
    RecordTable(uint32_t expected, PositionBlocks& blocks) : blocks_(blocks) { allocate(slots_for(expected)); }
    ~RecordTable() {
        for (uint32_t i = 0; i < size_; ++i)
            if (slots_[i].ring_entries()) slots_[i].positions.release(blocks_);
        checked_free(slots_);
    }
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    Record& operator[](int32_t index) { return slots_[index]; }
    const Record& operator[](int32_t index) const { return slots_[index]; }

    int32_t find(uint32_t key) const {
        for (uint32_t i = home(key);; i = next(i)) {
            const Record& r = slots_[i];
            if (!r.ring_entries()) return kAbsent;
            if (r.key == key) return static_cast<int32_t>(i);
        }
    }

    // The record of `key`, which must be present: one test for each slot
    // (an empty slot may hold any key).
    int32_t find_present(uint32_t key) const {
        uint32_t i = home(key);
        while ((slots_[i].key != key) | !slots_[i].ring_entries()) i = next(i);
        return static_cast<int32_t>(i);
    }

    // The record of `key`; a new one, empty with one ring entry, when absent
    // (`created` tells which).
    int32_t find_or_insert(uint32_t key, bool& created) {
        if (count_ >= grow_at_) grow();
        uint32_t i = home(key);
        for (;; i = next(i)) {
            const Record& r = slots_[i];
            if (!r.ring_entries()) break;
            if (r.key == key) {
                created = false;
                return static_cast<int32_t>(i);
            }
        }
        Record& r = slots_[i];
        r.key = key;
        r.positions.init();
        r.set_ring_entries(1);
        ++count_;
        created = true;
        return static_cast<int32_t>(i);
    }

    // Empties the slot of a record whose positions are released already.
    void erase(int32_t index) {
        uint32_t hole = static_cast<uint32_t>(index);
        // Move back every later slot of the run that may sit at the hole.
        // Homes are random, so this takes no branch on whether the record at
        // j moves: it is copied into the hole either way, and when it stays,
        // the hole stays where it is and the copy is overwritten later or
        // emptied at the end. (A mask rather than a select, which the
        // compiler turns into a branch.)
        for (uint32_t j = next(hole); slots_[j].ring_entries(); j = next(j)) {
            const bool stays = open_addressing::stays_behind(hole, j, home(slots_[j].key), size_);
            slots_[hole] = slots_[j];
            hole ^= (hole ^ j) & (static_cast<uint32_t>(stays) - 1);
        }
        slots_[hole].set_ring_entries(0);
        --count_;
    }

    // Whether the slot after `index` is empty, so that erasing `index` moves
    // no other record.
    bool ends_run(int32_t index) const { return !slots_[next(static_cast<uint32_t>(index))].ring_entries(); }

    // Takes one ring entry off the record at `index`, which holds its
    // positions inline and ends its run: when that was its last entry, the
    // record is erased and the number of positions it held is returned (0
    // otherwise). Stale entries come mixed with last ones in no order a
    // branch could learn, so this takes no branch on which.
    int32_t take_entry_inline(int32_t index) {
        Record& r = slots_[index];
        const uint32_t count = r.ring_entries();
        const bool last = count == 1;
        const int32_t held = last ? r.positions.size() : 0;
        // No ring entries mark the slot empty; its positions are left as
        // they are, as erase() leaves those of the slot it empties.
        r.set_ring_entries(count - 1);
        count_ -= last;
        return held;
    }

    void prefetch(uint32_t key) const { __builtin_prefetch(&slots_[home(key)]); }
    // Also the cache line after the key's home, which erasing the record
    // scans when its run goes on there.
    void prefetch_run(uint32_t key) const {
        const Record* at = &slots_[home(key)];
        __builtin_prefetch(at);
        __builtin_prefetch(reinterpret_cast<const char*>(at) + 64);
    }
    int32_t count() const { return static_cast<int32_t>(count_); }
    size_t memory_bytes() const { return static_cast<size_t>(size_) * sizeof(Record); }
    // What a table made for `expected` records takes.
    static size_t memory_bytes_for(uint64_t expected) { return static_cast<size_t>(slots_for(expected)) * sizeof(Record); }

private:
    static uint32_t slots_for(uint64_t keys) { return open_addressing::slots_for(keys); }

    uint32_t home(uint32_t key) const { return open_addressing::home(key, size_); }
    uint32_t next(uint32_t i) const { return open_addressing::next(i, size_); }

    void allocate(uint32_t size) {
        slots_ = static_cast<Record*>(checked_malloc(static_cast<size_t>(size) * sizeof(Record)));
        for (size_t i = 0; i < size; ++i) slots_[i].positions.init();
        size_ = size;
        grow_at_ = open_addressing::grow_at(size);
        count_ = 0;
    }

    void grow() {
        Record* old = slots_;
        const uint32_t old_size = size_;
        allocate(slots_for(static_cast<uint64_t>(count_) * 2));
        for (uint32_t i = 0; i < old_size; ++i) {
            if (!old[i].ring_entries()) continue;
            uint32_t j = home(old[i].key);
            while (slots_[j].ring_entries()) j = next(j);
            slots_[j] = old[i];
            ++count_;
        }
        checked_free(old);
    }

    PositionBlocks& blocks_;
    Record* slots_ = nullptr;
    uint32_t size_ = 0;
    uint32_t grow_at_ = 0;
    uint32_t count_ = 0;
};

}  // namespace crw::encoder_internal
