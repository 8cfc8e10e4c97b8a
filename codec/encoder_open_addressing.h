// The slot arithmetic of the match finder's open-addressing tables (the key
// table and the record table): linear probing, growth at three quarters, a
// key's home its hash scaled to the slot count (so a table is sized to what
// it plans for, not to the next power of two), and backward-shift erasing.
#pragma once
#include <cstdint>

namespace crw::encoder_internal::open_addressing {

// A table grows when filled to three quarters.
constexpr uint32_t kLoadNumerator = 3;
constexpr uint32_t kLoadDenominator = 4;
constexpr uint32_t kFewestSlots = 16;

// Slots for `keys` keys below the growth point.
inline uint32_t slots_for(uint64_t keys) {
    const uint64_t slots = keys * kLoadDenominator / kLoadNumerator + 1;
    return slots < kFewestSlots ? kFewestSlots : slots > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(slots);
}

// How many keys a table of `slots` slots holds before it grows.
inline uint32_t grow_at(uint32_t slots) {
    return static_cast<uint32_t>(static_cast<uint64_t>(slots) * kLoadNumerator / kLoadDenominator);
}

// The high half of the key word's hash, scaled to the slot count.
inline uint32_t home(uint64_t key_word, uint32_t slots) {
    const uint64_t hash = key_word * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(((hash >> 32) * slots) >> 32);
}

inline uint32_t next(uint32_t i, uint32_t slots) { return i + 1 == slots ? 0 : i + 1; }

// While slot `i` is emptied, the entry at `j` further along the run, whose
// home is `k`, stays where it is when that home lies within (i, j];
// otherwise it moves back to `i`. Told without a branch (homes are random)
// from the steps, around the table's end, from `i` on to `k` and to `j`.
inline bool stays_behind(uint32_t i, uint32_t j, uint32_t k, uint32_t slots) {
    const uint32_t to_home = k - i + (k < i ? slots : 0);
    const uint32_t to_entry = j - i + (j < i ? slots : 0);
    return to_home - 1 < to_entry;  // 0 < to_home <= to_entry
}

}  // namespace crw::encoder_internal::open_addressing
