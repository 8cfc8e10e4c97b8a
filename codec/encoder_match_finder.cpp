#include "codec/encoder_match_finder.h"

#include <bit>
#include <cstring>

#include "codec/packed_stream.h"
#include "core/memory.h"

namespace crw::encoder_internal {
namespace {

static_assert(std::endian::native == std::endian::little,
              "keys and match lengths read the input as little-endian words");

uint64_t load_word(const uint8_t* at) {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Number of equal bytes at `a` and `b`, at most `limit`: eight bytes at a
// time, then the rest one by one.
int32_t common_length(const uint8_t* a, const uint8_t* b, int32_t limit) {
    int32_t n = 0;
    while (limit - n >= 8) {
        const uint64_t diff = load_word(a + n) ^ load_word(b + n);
        if (diff) return n + (std::countr_zero(diff) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Smallest power of two at or above `n` (n >= 1), as a shift count.
uint32_t log2_ceiling(uint32_t n) { return n <= 1 ? 0 : 32 - std::countl_zero(n - 1); }

}  // namespace

MatchFinder::MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window)
    : input_(input), input_length_(input_length), entry_limit_(window.entry_limit) {
    // About two buckets per planned key keeps the chains short at the entry
    // limit (four positions per key, most keys holding several).
    uint32_t bits = log2_ceiling(static_cast<uint32_t>(window.window) * 2u);
    if (bits < 4) bits = 4;
    bucket_count_ = 1u << bits;
    bucket_shift_ = 32 - bits;
    buckets_ = static_cast<int32_t*>(checked_malloc(bucket_count_ * sizeof(int32_t)));
    std::memset(buckets_, 0xFF, bucket_count_ * sizeof(int32_t));  // all kNone
    add_memory(static_cast<ptrdiff_t>(bucket_count_ * sizeof(int32_t)));
}

MatchFinder::~MatchFinder() {
    for (int32_t i = 0; i < pool_used_; ++i) {
        Record& r = pool_[i];
        if (r.capacity != kInlinePositions) checked_free(r.heap_positions);
    }
    checked_free(pool_);
    checked_free(buckets_);
}

void MatchFinder::add_memory(ptrdiff_t bytes) {
    memory_in_use_ += static_cast<size_t>(bytes);
    if (memory_in_use_ > peak_memory_) peak_memory_ = memory_in_use_;
}

uint32_t MatchFinder::key_at(int32_t pos) const {
    uint32_t key;
    std::memcpy(&key, input_ + pos, sizeof key);
    return key;
}

int32_t MatchFinder::allocate_record() {
    if (free_records_ != kNone) {
        const int32_t index = free_records_;
        free_records_ = pool_[index].next_in_bucket;
        return index;
    }
    if (pool_used_ == pool_capacity_) {
        const int32_t grown = pool_capacity_ ? pool_capacity_ * 2 : 1024;
        pool_ = static_cast<Record*>(checked_realloc(pool_, static_cast<size_t>(grown) * sizeof(Record)));
        add_memory(static_cast<ptrdiff_t>(grown - pool_capacity_) * static_cast<ptrdiff_t>(sizeof(Record)));
        pool_capacity_ = grown;
    }
    return pool_used_++;
}

int32_t MatchFinder::find_or_create(uint32_t key) {
    int32_t* bucket = &buckets_[bucket_of(key)];
    for (int32_t i = *bucket; i != kNone; i = pool_[i].next_in_bucket)
        if (pool_[i].key == key) return i;
    const int32_t index = allocate_record();
    Record& r = pool_[index];
    r.key = key;
    r.next_in_bucket = *bucket;
    *bucket = index;
    r.first = 0;
    r.count = 0;
    r.capacity = kInlinePositions;
    ++live_records_;
    link_most_recent(index);
    return index;
}

void MatchFinder::link_most_recent(int32_t index) {
    Record& r = pool_[index];
    r.newer = kNone;
    r.older = most_recent_;
    if (most_recent_ != kNone) pool_[most_recent_].newer = index;
    else least_recent_ = index;
    most_recent_ = index;
}

void MatchFinder::unlink_recency(int32_t index) {
    Record& r = pool_[index];
    if (r.older != kNone) pool_[r.older].newer = r.newer;
    else least_recent_ = r.newer;
    if (r.newer != kNone) pool_[r.newer].older = r.older;
    else most_recent_ = r.older;
}

void MatchFinder::append_position(Record& r, int32_t pos) {
    if (r.first + r.count == r.capacity) {
        int32_t* positions = positions_of(r);
        if (r.count <= r.capacity / 2) {
            // Room at the front from cut positions: close the gap.
            std::memmove(positions, positions + r.first, static_cast<size_t>(r.count) * sizeof(int32_t));
        } else if (r.capacity == kInlinePositions) {
            constexpr int32_t kFirstHeapCapacity = 8;
            auto* heap = static_cast<int32_t*>(checked_malloc(kFirstHeapCapacity * sizeof(int32_t)));
            std::memcpy(heap, positions + r.first, static_cast<size_t>(r.count) * sizeof(int32_t));
            r.heap_positions = heap;
            r.capacity = kFirstHeapCapacity;
            add_memory(kFirstHeapCapacity * sizeof(int32_t));
        } else {
            std::memmove(positions, positions + r.first, static_cast<size_t>(r.count) * sizeof(int32_t));
            const int32_t grown = r.capacity * 2;
            r.heap_positions = static_cast<int32_t*>(
                checked_realloc(r.heap_positions, static_cast<size_t>(grown) * sizeof(int32_t)));
            add_memory(static_cast<ptrdiff_t>(r.capacity) * static_cast<ptrdiff_t>(sizeof(int32_t)));
            r.capacity = grown;
        }
        r.first = 0;
    }
    positions_of(r)[r.first + r.count] = pos;
    ++r.count;
    ++entry_count_;
}

void MatchFinder::drop_oldest(Record& r, int32_t count) {
    r.first += count;
    r.count -= count;
    entry_count_ -= count;
}

void MatchFinder::evict_least_recent() {
    const int32_t index = least_recent_;
    Record& r = pool_[index];
    unlink_recency(index);
    int32_t* link = &buckets_[bucket_of(r.key)];
    while (*link != index) link = &pool_[*link].next_in_bucket;
    *link = r.next_in_bucket;
    entry_count_ -= r.count;
    if (r.capacity != kInlinePositions) {
        checked_free(r.heap_positions);
        add_memory(-static_cast<ptrdiff_t>(r.capacity) * static_cast<ptrdiff_t>(sizeof(int32_t)));
    }
    r.capacity = kInlinePositions;
    r.next_in_bucket = free_records_;
    free_records_ = index;
    --live_records_;
}

Match MatchFinder::find_and_record(int32_t pos, int32_t max_length) {
    const int32_t index = find_or_create(key_at(pos));
    Record& r = pool_[index];
    int32_t* positions = positions_of(r) + r.first;

    // Positions more than the longest distance back leave the record. They
    // are its oldest, so one binary search finds how many.
    if (r.count > 0 && pos - positions[0] > packed::kMaxDistance) {
        int32_t low = 0, high = r.count;
        while (low < high) {
            const int32_t mid = low + (high - low) / 2;
            if (pos - positions[mid] > packed::kMaxDistance) low = mid + 1;
            else high = mid;
        }
        drop_oldest(r, low);
        positions += low;
    }

    // Newest to oldest, so that among equal lengths the nearest wins. A copy
    // never reaches past its own start, so its length is at most its
    // distance; a candidate can only be longer than the best when it also
    // matches the byte at the best length.
    const uint8_t* here = input_ + pos;
    int32_t best_length = packed::kMinCopy - 1;
    Match best;
    for (int32_t i = r.count - 1; i >= 0; --i) {
        const int32_t distance = pos - positions[i];
        if (distance <= best_length) continue;
        const uint8_t* there = input_ + positions[i];
        if (there[best_length] != here[best_length]) continue;
        const int32_t limit = distance < max_length ? distance : max_length;
        const int32_t length = packed::kMinCopy + common_length(here + packed::kMinCopy,
                                                               there + packed::kMinCopy,
                                                               limit - packed::kMinCopy);
        if (length > best_length) {
            best_length = length;
            best.distance = distance;
            if (length == max_length) break;  // nothing older can be longer
        }
    }
    if (best.distance) best.length = best_length;

    append_position(r, pos);
    constexpr int32_t kNearDistance = 5;  // copies this close keep the record's place
    if (best.distance > kNearDistance && most_recent_ != index) {
        unlink_recency(index);
        link_most_recent(index);
    }
    while (entry_count_ > entry_limit_) evict_least_recent();
    return best;
}

void MatchFinder::record(int32_t pos) {
    const int32_t index = find_or_create(key_at(pos));
    append_position(pool_[index], pos);
}

}  // namespace crw::encoder_internal
