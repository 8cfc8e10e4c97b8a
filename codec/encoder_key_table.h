// The match finder's hash table: open addressing with linear probing, the key
// stored in the slot beside the record's index, so that a lookup touches the
// table alone and never a record. Erasing shifts later slots back, so there
// are no tombstones and lookups stay short.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory.h"

namespace crw::encoder_internal {

template <class Key>
class KeyTable {
public:
    static constexpr int32_t kEmpty = -1;

    // Room for `expected` keys at a load of at most one half.
    explicit KeyTable(uint32_t expected) {
        uint32_t bits = 4;
        while ((1u << bits) < expected * 2u && bits < 31) ++bits;
        allocate(bits);
    }
    ~KeyTable() { checked_free(slots_); }
    KeyTable(const KeyTable&) = delete;
    KeyTable& operator=(const KeyTable&) = delete;

    int32_t find(Key key) const {
        for (uint32_t i = home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.index == kEmpty) return kEmpty;
            if (s.key == key) return s.index;
        }
    }

    // The index stored for `key`; when absent, `make()` gives one to store.
    template <class Make>
    int32_t find_or_insert(Key key, Make make) {
        if (count_ * 4 >= (mask_ + 1) * 3) grow();
        uint32_t i = home(key);
        for (;; i = (i + 1) & mask_) {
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
        while (slots_[i].key != key || slots_[i].index == kEmpty) i = (i + 1) & mask_;
        // Move back every later slot of the run that may sit at `i`.
        for (uint32_t j = (i + 1) & mask_; slots_[j].index != kEmpty; j = (j + 1) & mask_) {
            const uint32_t k = home(slots_[j].key);
            // The entry at j may move to i when its home is not within (i, j].
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].index = kEmpty;
        --count_;
    }

    void prefetch(Key key) const { __builtin_prefetch(&slots_[home(key)]); }
    size_t memory_bytes() const { return (static_cast<size_t>(mask_) + 1) * sizeof(Slot); }

private:
    struct Slot {
        Key key;
        int32_t index;
    };

    uint32_t home(Key key) const {
        if constexpr (sizeof(Key) == 8)
            return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
        else
            return static_cast<uint32_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    void allocate(uint32_t bits) {
        const size_t size = size_t{1} << bits;
        slots_ = static_cast<Slot*>(checked_malloc(size * sizeof(Slot)));
        for (size_t i = 0; i < size; ++i) slots_[i].index = kEmpty;
        mask_ = static_cast<uint32_t>(size - 1);
        shift_ = 64 - bits;
        count_ = 0;
    }

    void grow() {
        Slot* old = slots_;
        const size_t old_size = static_cast<size_t>(mask_) + 1;
        allocate(static_cast<uint32_t>(std::countr_zero(old_size)) + 1);
        for (size_t i = 0; i < old_size; ++i) {
            if (old[i].index == kEmpty) continue;
            uint32_t j = home(old[i].key);
            while (slots_[j].index != kEmpty) j = (j + 1) & mask_;
            slots_[j] = old[i];
            ++count_;
        }
        checked_free(old);
    }

    Slot* slots_ = nullptr;
    uint32_t mask_ = 0;
    uint32_t shift_ = 0;
    uint32_t count_ = 0;
};

}  // namespace crw::encoder_internal
