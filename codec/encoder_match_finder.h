// The encoder's match finder: remembers recent input positions by their first
// four bytes and finds the longest earlier match at a position.
//
// Behaviour (this decides the encoder's output, so it is exact):
// - one record per 32-bit key (the four bytes at a position, little-endian),
//   holding the positions of that key in ascending order;
// - records form one recency chain; a new record joins at the most-recent
//   end, a record moves there when it yields a copy from more than 5 bytes
//   back, and eviction drops the least recent record with all its positions;
// - after a search, records are evicted while more positions are held than
//   the entry limit; positions recorded without a search never evict.
//
// The layout is built for speed and never changes a result: records live in
// one pool addressed by index, a record's first positions sit inside the
// record itself, positions too far back are cut from the front by a binary
// search, and a walk stops once no older position could give a longer match.
#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/encoder.h"

namespace crw::encoder_internal {

struct Match {
    int32_t length = 0;    // 0: no match of 4 bytes or more
    int32_t distance = 0;  // how far back the source starts
};

class MatchFinder {
public:
    MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window);
    ~MatchFinder();
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // The search at `pos` (which has at least 4 input bytes): finds the
    // longest match of at most `max_length` bytes whose source ends at or
    // before `pos` (the nearest among equals), then records `pos`, moves the
    // record on a copy from more than 5 bytes back and evicts down to the
    // entry limit.
    Match find_and_record(int32_t pos, int32_t max_length);

    // Records `pos` without searching, moving or evicting (positions inside
    // a copy).
    void record(int32_t pos);

    int64_t entry_count() const { return entry_count_; }
    int32_t record_count() const { return live_records_; }
    // Bytes held by the records, their positions and the hash table now, and
    // the most held at any time.
    size_t memory_in_use() const { return memory_in_use_; }
    size_t peak_memory() const { return peak_memory_; }

private:
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kInlinePositions = 2;

    struct Record {
        union {
            int32_t inline_positions[kInlinePositions];
            int32_t* heap_positions;
        };
        uint32_t key;
        int32_t next_in_bucket;  // also the free-list link of a free record
        int32_t older;           // recency chain
        int32_t newer;
        int32_t first;           // positions[first .. first + count)
        int32_t count;
        int32_t capacity;        // kInlinePositions while inline
    };

    static int32_t* positions_of(Record& r) {
        return r.capacity == kInlinePositions ? r.inline_positions : r.heap_positions;
    }
    uint32_t bucket_of(uint32_t key) const { return (key * 2654435761u) >> bucket_shift_; }
    uint32_t key_at(int32_t pos) const;

    int32_t find_or_create(uint32_t key);
    int32_t allocate_record();
    void append_position(Record& r, int32_t pos);
    void drop_oldest(Record& r, int32_t count);
    void unlink_recency(int32_t index);
    void link_most_recent(int32_t index);
    void evict_least_recent();
    void add_memory(ptrdiff_t bytes);

    const uint8_t* input_;
    int32_t input_length_;
    int64_t entry_limit_;
    int64_t entry_count_ = 0;

    int32_t* buckets_ = nullptr;
    uint32_t bucket_shift_ = 0;
    uint32_t bucket_count_ = 0;

    Record* pool_ = nullptr;
    int32_t pool_capacity_ = 0;
    int32_t pool_used_ = 0;
    int32_t free_records_ = kNone;
    int32_t live_records_ = 0;

    int32_t least_recent_ = kNone;
    int32_t most_recent_ = kNone;

    size_t memory_in_use_ = 0;
    size_t peak_memory_ = 0;
};

}  // namespace crw::encoder_internal
