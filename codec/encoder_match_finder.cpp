#include "codec/encoder_match_finder.h"

#include <bit>
#include <cstring>

#include "codec/packed_stream.h"
#include "core/memory.h"

namespace crw::encoder_internal {
namespace {

static_assert(std::endian::native == std::endian::little,
              "keys and match lengths read the input as little-endian words");

// Matches of this length or more are found through the sub-records.
constexpr int32_t kLongKeyLength = 8;
// Records with this many positions are split into sub-records.
constexpr int32_t kIndexFrom = 128;
// Planned sub-records before the table of sub-records first grows.
constexpr uint32_t kSubTableStart = 1024;
// Copies this close keep their record's place in the recency order.
constexpr int32_t kNearDistance = 5;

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


// Every live record holds a position, and the positions are at most the
// entry limit after a search plus the inner positions of one copy and the
// next search's own; nor can there be more records than positions in the
// input. So the table of records is sized once and never grows.
uint32_t most_live_records(int32_t input_length, int32_t entry_limit) {
    const int64_t most = static_cast<int64_t>(entry_limit) + packed::kMaxCopy;
    return static_cast<uint32_t>(most < input_length ? most : input_length);
}

}  // namespace

MatchFinder::MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window)
    : input_(input),
      input_length_(input_length),
      entry_limit_(window.entry_limit),
      table_(most_live_records(input_length, window.entry_limit)),
      sub_table_(kSubTableStart) {}

MatchFinder::~MatchFinder() {
    // Free items are released already; releasing them again is harmless.
    for (int32_t i = 0; i < records_.used; ++i) records_.items[i].positions.release();
    for (int32_t i = 0; i < subs_.used; ++i) subs_.items[i].positions.release();
    for (int32_t i = 0; i < splits_.used; ++i) splits_.items[i].next_bytes.release();
    checked_free(splits_.items);
    checked_free(records_.items);
    checked_free(subs_.items);
}

size_t MatchFinder::record_bytes() { return sizeof(Record); }

uint32_t MatchFinder::key_at(int32_t pos) const {
    uint32_t key;
    std::memcpy(&key, input_ + pos, sizeof key);
    return key;
}

uint64_t MatchFinder::long_key_at(int32_t pos) const { return load_word(input_ + pos); }

void MatchFinder::prefetch(int32_t pos) const {
    if (pos <= input_length_ - 4) table_.prefetch(key_at(pos));
    // Busy keys are split, and adding a position there looks up its eight
    // bytes; loading the slot costs little when the key is not split.
    if (subs_.used > 0 && has_long_key(pos)) sub_table_.prefetch(long_key_at(pos));
}

template <class T>
int32_t MatchFinder::allocate(Pool<T>& pool, int32_t T::*link) {
    if (pool.free_list != kNone) {
        const int32_t index = pool.free_list;
        pool.free_list = pool.items[index].*link;
        return index;
    }
    if (pool.used == pool.capacity) {
        const int32_t grown = pool.capacity ? pool.capacity * 2 : 1024;
        pool.items = static_cast<T*>(checked_realloc(pool.items, static_cast<size_t>(grown) * sizeof(T)));
        pool.capacity = grown;
    }
    return pool.used++;
}

template <class T>
void MatchFinder::release(Pool<T>& pool, int32_t index, int32_t T::*link) {
    pool.items[index].*link = pool.free_list;
    pool.free_list = index;
}

int32_t MatchFinder::find_or_create(uint32_t key) {
    return table_.find_or_insert(key, [&] {
        const int32_t index = allocate(records_, &Record::older);
        Record& r = records_.items[index];
        r.positions.init();
        r.key = key;
        ++live_records_;
        link_most_recent(index);
        return index;
    });
}

int32_t MatchFinder::find_sub(uint64_t key) const { return sub_table_.find(key); }

int32_t MatchFinder::find_or_create_sub(uint64_t key, int32_t parent) {
    return sub_table_.find_or_insert(key, [&] {
        const int32_t index = allocate(subs_, &SubRecord::next_sibling);
        Split& split = splits_.items[split_of(parent)];
        SubRecord& s = subs_.items[index];
        s.positions.init();
        s.previous_sibling = kNone;
        s.next_sibling = split.first_sub;
        if (s.next_sibling != kNone) subs_.items[s.next_sibling].previous_sibling = index;
        split.first_sub = index;
        return index;
    });
}

// Takes a sub-record out of the table and returns it to the pool; the caller
// has taken it out of its parent's list (or drops the parent).
void MatchFinder::free_sub(int32_t index, uint64_t key) {
    sub_table_.erase(key);
    subs_.items[index].positions.release();
    release(subs_, index, &SubRecord::next_sibling);
}

void MatchFinder::add_to_sub(int32_t index, int32_t pos) {
    if (!has_long_key(pos)) return;
    const int32_t sub = find_or_create_sub(long_key_at(pos), index);
    subs_.items[sub].positions.append(pos);
}

uint32_t MatchFinder::next_bytes_at(int32_t pos) const {
    if (!has_long_key(pos)) return 0;  // never read: no search of 8 bytes reaches here
    uint32_t bytes;
    std::memcpy(&bytes, input_ + pos + 4, sizeof bytes);
    return bytes;
}

void MatchFinder::build_subs(int32_t index) {
    const int32_t split = allocate(splits_, &Split::next_free);
    splits_.items[split].next_bytes.init();
    splits_.items[split].first_sub = kNone;
    records_.items[index].positions.set_spare(split);
    const PositionList& list = records_.items[index].positions;
    for (int32_t i = 0; i < list.size(); ++i) {
        add_to_sub(index, list.data()[i]);
        splits_.items[split].next_bytes.append(static_cast<int32_t>(next_bytes_at(list.data()[i])));
    }
}

void MatchFinder::add_position(int32_t index, int32_t pos) {
    Record& r = records_.items[index];
    r.positions.append(pos);
    ++entry_count_;
    const int32_t split = r.positions.spare();
    if (split != PositionList::kNoSpare) {
        add_to_sub(index, pos);
        splits_.items[split].next_bytes.append(static_cast<int32_t>(next_bytes_at(pos)));
    } else if (r.positions.size() >= kIndexFrom) {
        build_subs(index);
    }
}

// Positions more than the longest distance back leave the record (and their
// sub-records). They are its oldest, so one binary search finds how many.
void MatchFinder::drop_far_positions(int32_t index, int32_t pos) {
    if (pos <= packed::kMaxDistance) return;  // nothing can be that far back yet
    PositionList& list = records_.items[index].positions;
    if (list.size() == 0 || pos - list.oldest() <= packed::kMaxDistance) return;
    const int32_t* positions = list.data();
    int32_t low = 0, high = list.size();
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (pos - positions[mid] > packed::kMaxDistance) low = mid + 1;
        else high = mid;
    }
    const int32_t split = list.spare();
    if (split != PositionList::kNoSpare) splits_.items[split].next_bytes.drop_oldest(low);
    for (int32_t i = 0; i < low && split != PositionList::kNoSpare; ++i) {
        if (!has_long_key(positions[i])) continue;
        const uint64_t long_key = long_key_at(positions[i]);
        const int32_t sub = find_sub(long_key);
        SubRecord& s = subs_.items[sub];
        s.positions.drop_oldest(1);  // the same position: both lists ascend
        if (s.positions.size() > 0) continue;
        if (s.previous_sibling != kNone) subs_.items[s.previous_sibling].next_sibling = s.next_sibling;
        else splits_.items[split].first_sub = s.next_sibling;
        if (s.next_sibling != kNone) subs_.items[s.next_sibling].previous_sibling = s.previous_sibling;
        free_sub(sub, long_key);
    }
    list.drop_oldest(low);
    entry_count_ -= low;
}

// The longest match at `pos` among `list`, newest to oldest so that the
// nearest of equals wins. A candidate can only be longer than the best when
// it also matches the byte at the best length; the walk ends once the best
// reaches `cap`, which no candidate can pass.
Match MatchFinder::walk(const PositionList& list, int32_t pos, int32_t max_length, int32_t cap) const {
    const int32_t* positions = list.data();
    const uint8_t* here = input_ + pos;
    int32_t best_length = packed::kMinCopy - 1;
    Match best;
    // Long walks wait on the input at each candidate: load a few ahead.
    constexpr int32_t kAhead = 32;
    for (int32_t i = list.size() - 1; i >= 0; --i) {
        if (i >= kAhead) __builtin_prefetch(input_ + positions[i - kAhead] + best_length);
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
            if (length >= cap) break;
        }
    }
    if (best.distance) best.length = best_length;
    return best;
}

// The longest match at `pos` when none reaches 8 bytes: every candidate's
// length is the key plus the leading bytes its next four share with those
// here (all four only for positions closer than 8, which the distance caps),
// so the walk reads the split's next bytes in order and never the input.
Match MatchFinder::walk_short(const Record& r, int32_t pos) const {
    const int32_t* positions = r.positions.data();
    const int32_t* next_bytes = splits_.items[r.positions.spare()].next_bytes.data();
    const uint32_t here = next_bytes_at(pos);
    int32_t best_length = packed::kMinCopy - 1;
    Match best;
    for (int32_t i = r.positions.size() - 1; i >= 0; --i) {
        const int32_t distance = pos - positions[i];
        if (distance <= best_length) continue;
        const uint32_t differ = static_cast<uint32_t>(next_bytes[i]) ^ here;
        int32_t length = differ ? packed::kMinCopy + (std::countr_zero(differ) >> 3) : kLongKeyLength;
        if (length > distance) length = distance;
        if (length > best_length) {
            best_length = length;
            best.distance = distance;
            if (length >= kLongKeyLength - 1) break;  // nothing reaches 8 here
        }
    }
    if (best.distance) best.length = best_length;
    return best;
}

void MatchFinder::link_most_recent(int32_t index) {
    Record* records = records_.items;
    records[index].newer = kNone;
    records[index].older = most_recent_;
    if (most_recent_ != kNone) records[most_recent_].newer = index;
    else least_recent_ = index;
    most_recent_ = index;
}

void MatchFinder::unlink_recency(int32_t index) {
    Record* records = records_.items;
    const int32_t older = records[index].older;
    const int32_t newer = records[index].newer;
    if (older != kNone) records[older].newer = newer;
    else least_recent_ = newer;
    if (newer != kNone) records[newer].older = older;
    else most_recent_ = older;
}

void MatchFinder::evict_least_recent() {
    const int32_t index = least_recent_;
    // Evictions come in bursts after long copies. Start loading the record
    // a dozen places on in the chain, and the table slot of the one six
    // places on (whose record was asked for earlier).
    constexpr int kRecordsAhead = 12;
    int32_t ahead = index;
    for (int k = 0; k < kRecordsAhead && ahead != kNone; ++k) {
        ahead = records_.items[ahead].newer;
        if (k == 5 && ahead != kNone) table_.prefetch(records_.items[ahead].key);
    }
    if (ahead != kNone) __builtin_prefetch(&records_.items[ahead]);

    unlink_recency(index);
    Record& r = records_.items[index];
    table_.erase(r.key);
    const int32_t split = r.positions.spare();
    if (split != PositionList::kNoSpare) {
        for (int32_t sub = splits_.items[split].first_sub; sub != kNone;) {
            const int32_t next = subs_.items[sub].next_sibling;
            free_sub(sub, long_key_at(subs_.items[sub].positions.oldest()));
            sub = next;
        }
        splits_.items[split].next_bytes.release();
        release(splits_, split, &Split::next_free);
    }
    entry_count_ -= r.positions.size();
    r.positions.release();
    release(records_, index, &Record::older);
    --live_records_;
}

Match MatchFinder::find_and_record(int32_t pos, int32_t max_length) {
    const int32_t index = find_or_create(key_at(pos));
    drop_far_positions(index, pos);

    Match best;
    if (split_of(index) != PositionList::kNoSpare && max_length >= kLongKeyLength) {
        // Only positions that share the eight bytes here can give 8 or more;
        // when none does, every candidate gives at most 7.
        const int32_t sub = find_sub(long_key_at(pos));
        if (sub != kNone) best = walk(subs_.items[sub].positions, pos, max_length, max_length);
        if (best.length < kLongKeyLength) best = walk_short(records_.items[index], pos);
    } else {
        best = walk(records_.items[index].positions, pos, max_length, max_length);
    }

    add_position(index, pos);
    if (best.distance > kNearDistance && most_recent_ != index) {
        unlink_recency(index);
        link_most_recent(index);
    }
    while (entry_count_ > entry_limit_) evict_least_recent();
    return best;
}

void MatchFinder::record(int32_t pos) { add_position(find_or_create(key_at(pos)), pos); }

}  // namespace crw::encoder_internal
