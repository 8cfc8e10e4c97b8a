// The match finder's recency order: a ring of keys, the newest at the head.
// A record joins the most recent end by pushing its key; its older entries
// then go stale, and the record counts how many it has, so that only the
// newest stands for its place. The ring holds keys rather than slots, so
// records may move in their table, and eviction, which reads the ring in
// order, can load the slots of records a few entries ahead.
#pragma once
#include <cstdint>

#include "core/memory.h"

namespace crw::encoder_internal {

class RecencyRing {
public:
    RecencyRing() { keys_ = static_cast<uint32_t*>(checked_malloc(kFirstCapacity * sizeof(uint32_t))); }
    ~RecencyRing() { checked_free(keys_); }
    RecencyRing(const RecencyRing&) = delete;
    RecencyRing& operator=(const RecencyRing&) = delete;

    uint32_t size() const { return head_ - tail_; }
    bool full() const { return size() == mask_ + 1; }
    // The ring must not be full.
    void push(uint32_t key) { keys_[head_++ & mask_] = key; }
    // The ring must not be empty.
    uint32_t pop_oldest() { return keys_[tail_++ & mask_]; }
    uint32_t newest() const { return keys_[(head_ - 1) & mask_]; }
    // The entry `ahead` places after the oldest, which must exist.
    uint32_t after_oldest(uint32_t ahead) const { return keys_[(tail_ + ahead) & mask_]; }
    // An entry's stamp: the number of entries pushed before it (less those
    // compacted away), which tells entries of one key apart until the next
    // compaction.
    uint32_t oldest_stamp() const { return tail_; }
    uint32_t next_stamp() const { return head_; }

    // Keeps, oldest first, the entries for which `keep(key, stamp)` is true (called
    // once for each entry in order, so it may count them off), in a ring
    // twice as large when they still fill more than half of it. `load(key)`
    // is called a few entries ahead of `keep`.
    template <class Keep, class Load>
    void compact(Keep keep, Load load) {
        constexpr uint32_t kLoadAhead = 16;
        const uint32_t count = size();
        uint32_t kept = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (i + kLoadAhead < count) load(after_oldest(i + kLoadAhead));
            const uint32_t key = after_oldest(i);
            // Kept entries move to the front of the buffer, never past the
            // ones still to be read: the buffer is read from `tail_` on.
            if (keep(key, tail_ + i)) keys_[(tail_ + kept++) & mask_] = key;
        }
        if (kept > (mask_ + 1) / 2) {
            const uint32_t capacity = (mask_ + 1) * 2;
            auto* grown = static_cast<uint32_t*>(checked_malloc(capacity * sizeof(uint32_t)));
            for (uint32_t i = 0; i < kept; ++i) grown[i] = keys_[(tail_ + i) & mask_];
            checked_free(keys_);
            keys_ = grown;
            mask_ = capacity - 1;
            tail_ = 0;
        }
        head_ = tail_ + kept;
    }

    size_t memory_bytes() const { return (static_cast<size_t>(mask_) + 1) * sizeof(uint32_t); }

private:
    static constexpr uint32_t kFirstCapacity = 4096;  // a power of two, as every capacity

    uint32_t* keys_;
    uint32_t mask_ = kFirstCapacity - 1;
    // Entries counted from the start, wrapping: the ring holds head_ - tail_.
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
};

}  // namespace crw::encoder_internal
