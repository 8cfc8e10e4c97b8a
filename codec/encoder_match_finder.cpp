#include "codec/encoder_match_finder.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codec/packed_stream.h"
#include "core/memory.h"

namespace crw::encoder_internal {
namespace {

static_assert(std::endian::native == std::endian::little,
              "keys and match lengths read the input as little-endian words");

// Matches of this length or more are found through the sub-records.
constexpr int32_t kLongKeyLength = 8;
// Sub-records whose positions share this many bytes are not split again:
// periodic input would otherwise split as deep as its period repeats.
constexpr int32_t kDeepestSplit = 32;
// Bytes a sub-record's split looks at beyond what its positions share.
constexpr int32_t kChunkLength = 8;
// Planned sub-records before the table of sub-records first grows.
constexpr uint32_t kSubTableStart = 1024;
// Records with so many ring entries that they are no longer counted are few.
constexpr uint32_t kFewUncounted = 64;
// A table of sub-records up to this size is taken to stay in the core's own
// cache, where loading its slots ahead does not pay.
constexpr size_t kCachedTableBytes = 1 << 20;
// Copies this close keep their record's place in the recency order.
constexpr int32_t kNearDistance = 5;

uint64_t load_word(const uint8_t* at) {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

uint32_t load_u32(const uint8_t* at) {
    uint32_t v;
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

// The first `bytes` bytes of a word, as a mask (none for 0 or less).
template <class Word>
Word leading_bytes_mask(int32_t bytes) {
    if (bytes <= 0) return 0;
    if (bytes >= static_cast<int32_t>(sizeof(Word))) return ~Word{0};
    return (Word{1} << (8 * bytes)) - 1;
}

// The last candidate at or before `i` whose word (`words` holds them in
// order, each of sizeof(Word) bytes) equals `here` in the bytes of `mask`,
// or else a candidate from which on the caller tests one by one (-1 when
// none is left). Most candidates differ: they are passed over eight at a
// time, with one branch for the eight.
template <class Word>
int32_t last_that_may_win(const int32_t* words, int32_t i, Word here, Word mask) {
    constexpr int32_t kStride = sizeof(Word) / sizeof(int32_t);
    constexpr int32_t kBlock = 8;
#if defined(__SSE2__)
    // Four 32-bit lanes a load: a candidate may win when its lanes all equal
    // those of `here` under the mask.
    constexpr int32_t kPerLoad = 4 / kStride;
    constexpr int32_t kLoads = kBlock / kPerLoad;
    const __m128i lanes_mask = kStride == 1 ? _mm_set1_epi32(static_cast<int32_t>(mask))
                                            : _mm_set1_epi64x(static_cast<int64_t>(mask));
    const __m128i lanes_here = _mm_and_si128(
        kStride == 1 ? _mm_set1_epi32(static_cast<int32_t>(here)) : _mm_set1_epi64x(static_cast<int64_t>(here)),
        lanes_mask);
    // One bit a candidate, for the `kPerLoad` candidates from `at` on.
    auto may_win_bits = [&](int32_t at) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + kStride * at));
        __m128i equal = _mm_cmpeq_epi32(_mm_and_si128(w, lanes_mask), lanes_here);
        if constexpr (kStride == 1) {
            return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
        } else {
            // A 64-bit word's two lanes must both be equal.
            equal = _mm_and_si128(equal, _mm_shuffle_epi32(equal, _MM_SHUFFLE(2, 3, 0, 1)));
            return static_cast<uint32_t>(_mm_movemask_pd(_mm_castsi128_pd(equal)));
        }
    };
    while (i >= kBlock - 1) {
        const int32_t first = i - (kBlock - 1);
        uint32_t bits = 0;
        for (int32_t load = 0; load < kLoads; ++load) bits |= may_win_bits(first + load * kPerLoad) << (load * kPerLoad);
        if (bits) return first + 31 - std::countl_zero(bits);
        i -= kBlock;
    }
    return i;
#else
    auto cannot_win = [&](int32_t at) {
        Word word;
        std::memcpy(&word, words + kStride * at, sizeof word);
        return ((word ^ here) & mask) != 0;
    };
    while (i >= kBlock - 1 && (cannot_win(i) & cannot_win(i - 1) & cannot_win(i - 2) & cannot_win(i - 3) &
                               cannot_win(i - 4) & cannot_win(i - 5) & cannot_win(i - 6) & cannot_win(i - 7)))
        i -= kBlock;
    return i;
#endif
}

// The longest match at `pos` among `count` candidates (ascending
// `positions`) that share `depth` bytes with it, newest first so that the
// nearest of equals wins, when none can give more than `depth` +
// sizeof(Word) - 1 bytes: a candidate's length is `depth` plus the leading
// bytes that its word (kept in `words` beside it) shares with `here`; one
// whose word equals `here` shares more, and so gives its distance (or
// `max_length`, when shorter). Candidates further back than any such length
// only need the word's bytes up to the best length compared.
template <class Word>
Match scan_words(const int32_t* positions, const int32_t* words, int32_t count, int32_t pos, Word here,
                 int32_t depth, int32_t max_length) {
    constexpr int32_t kStride = sizeof(Word) / sizeof(int32_t);
    const int32_t longest = depth + static_cast<int32_t>(sizeof(Word)) - 1;
    auto word_at = [&](int32_t i) {
        Word word;
        std::memcpy(&word, words + kStride * i, sizeof word);
        return word;
    };
    auto length_of = [&](Word differ, int32_t distance) {
        int32_t length = differ ? depth + (std::countr_zero(differ) >> 3) : max_length;
        if (length > distance) length = distance;
        if (length > max_length) length = max_length;
        return length;
    };
    int32_t best_length = packed::kMinCopy - 1;
    Match best;
    int32_t i = count - 1;
    // The nearest candidates, whose distance may cut their length.
    for (; i >= 0 && pos - positions[i] <= longest; --i) {
        const int32_t distance = pos - positions[i];
        if (distance <= best_length) continue;
        const int32_t length = length_of(word_at(i) ^ here, distance);
        if (length > best_length) {
            best_length = length;
            best.distance = distance;
        }
    }
    Word must_equal = leading_bytes_mask<Word>(best_length - depth + 1);
    for (; i >= 0 && best_length < longest; --i) {
        i = last_that_may_win(words, i, here, must_equal);
        if (i < 0) break;
        const Word differ = word_at(i) ^ here;
        if (differ & must_equal) continue;  // no longer than the best
        const int32_t distance = pos - positions[i];
        const int32_t length = length_of(differ, distance);
        if (length <= best_length) continue;
        best_length = length;
        best.distance = distance;
        must_equal = leading_bytes_mask<Word>(best_length - depth + 1);
    }
    if (best.distance) best.length = best_length;
    return best;
}

// The records the table is first sized for. Nearly every live record holds
// a position, and searches evict down to the entry limit, so live records
// outnumber it only by the inner positions of a copy (and records left
// empty by far positions, for which the table grows); nor can there be
// more records than positions in the input. Small windows plan for twice
// the limit instead, when that is less. And the table plans for twice as
// many again while that stays within kSparseTableBytes: with every record
// holding one position (input that does not compress), a table planned for
// the limit is nearly half full, and its runs make each eviction shift
// records and mispredict; a quarter full, it packs such input a third
// faster and compressible input a few percent faster. The largest windows
// keep the closer plan: their table is large already.
uint32_t planned_records(int32_t input_length, int32_t entry_limit) {
    constexpr int64_t kSparseTableBytes = int64_t{16} << 20;
    const int64_t margin = entry_limit < packed::kMaxCopy ? entry_limit : packed::kMaxCopy;
    int64_t planned = entry_limit + margin;
    if (RecordTable::memory_bytes_for(static_cast<uint64_t>(planned) * 2) <= kSparseTableBytes) planned *= 2;
    return static_cast<uint32_t>(planned < input_length ? planned : input_length);
}

SplitThresholds at_least_three(SplitThresholds t) {
    constexpr int32_t kFewest = 3;
    if (t.split_from < kFewest) t.split_from = kFewest;
    if (t.deep_split_from < kFewest) t.deep_split_from = kFewest;
    return t;
}

}  // namespace

MatchFinder::MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window,
                         SplitThresholds thresholds)
    : input_(input),
      input_length_(input_length),
      entry_limit_(window.entry_limit),
      thresholds_(at_least_three(thresholds)),
      records_(planned_records(input_length, window.entry_limit), blocks_),
      newest_entries_(kFewUncounted),
      sub_table_(kSubTableStart),
      deep_table_(kSubTableStart) {}

MatchFinder::~MatchFinder() {
    // Free items are released already; releasing them again is harmless.
    for (int32_t i = 0; i < subs_.used; ++i) subs_.items[i].positions.release(blocks_);
    for (int32_t i = 0; i < splits_.used; ++i) splits_.items[i].next_bytes.release(blocks_);
    checked_free(splits_.items);
    checked_free(subs_.items);
}

size_t MatchFinder::record_bytes() { return sizeof(Record); }

uint32_t MatchFinder::key_at(int32_t pos) const {
    uint32_t key;
    std::memcpy(&key, input_ + pos, sizeof key);
    return key;
}

uint64_t MatchFinder::long_key_at(int32_t pos) const { return load_word(input_ + pos); }

uint64_t MatchFinder::chunk_at(int32_t pos, int32_t depth) const {
    return has_chunk(pos, depth) ? load_word(input_ + pos + depth) : 0;  // 0: never compared
}

void MatchFinder::prefetch(int32_t pos) const {
    if (pos <= input_length_ - 4) records_.prefetch(key_at(pos));
    // Busy keys are split, and adding a position there looks up its eight
    // bytes; loading the slot costs little when the key is not split, but
    // more than it saves while the table stays in the core's own cache.
    if (sub_table_.memory_bytes() > kCachedTableBytes && has_long_key(pos)) sub_table_.prefetch(long_key_at(pos));
}

template <class T>
int32_t MatchFinder::allocate(Pool<T>& pool, int32_t T::*link) {
    ++pool.live;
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
    --pool.live;
}

// Once no record is split, the pools and tables of sub-records give back
// what they grew to: a busy stretch of input (long text, say) splits many
// records and may be followed by input that splits none.
void MatchFinder::release_split_memory() {
    checked_free(subs_.items);
    subs_ = {};
    checked_free(splits_.items);
    splits_ = {};
    sub_table_.clear();
    deep_table_.clear();
}

int32_t MatchFinder::find_or_create(uint32_t key) {
    bool created;
    const int32_t index = records_.find_or_insert(key, created);
    if (created) join_recency(key);
    return index;
}

// A new record has its one ring entry already; compacting the ring moves no
// record.
void MatchFinder::join_recency(uint32_t key) {
    if (recency_.full()) compact_recency();
    recency_.push(key);
}

int32_t MatchFinder::find_sub(uint64_t key) const { return sub_table_.find(key); }

// Puts a new sub-record first among the sub-records of `split`.
void MatchFinder::link_sub(int32_t index, int32_t split) {
    Split& parent = splits_.items[split];
    SubRecord& s = subs_.items[index];
    s.positions.init();
    s.previous_sibling = kNone;
    s.next_sibling = parent.first_sub;
    if (s.next_sibling != kNone) subs_.items[s.next_sibling].previous_sibling = index;
    parent.first_sub = index;
}

void MatchFinder::unlink_sub(int32_t index, int32_t split) {
    const SubRecord& s = subs_.items[index];
    if (s.previous_sibling != kNone) subs_.items[s.previous_sibling].next_sibling = s.next_sibling;
    else splits_.items[split].first_sub = s.next_sibling;
    if (s.next_sibling != kNone) subs_.items[s.next_sibling].previous_sibling = s.previous_sibling;
}

int32_t MatchFinder::find_or_create_sub(uint64_t key, int32_t parent) {
    return sub_table_.find_or_insert(key, [&] {
        const int32_t index = allocate(subs_, &SubRecord::next_sibling);
        link_sub(index, split_of(parent));
        return index;
    });
}

int32_t MatchFinder::find_or_create_deep(ChunkKey key) {
    return deep_table_.find_or_insert(key, [&] {
        const int32_t index = allocate(subs_, &SubRecord::next_sibling);
        link_sub(index, sub_split_of(key.parent));
        return index;
    });
}

// Returns a sub-record, with its split, to the pools; the caller has taken
// it out of its table and its parent's list (or drops the parent), and
// freed the sub-records below it.
void MatchFinder::release_sub(int32_t index) {
    const int32_t split = sub_split_of(index);
    if (split != PositionList::kNoSpare) {
        splits_.items[split].next_bytes.release(blocks_);
        release(splits_, split, &Split::next_free);
    }
    subs_.items[index].positions.release(blocks_);
    release(subs_, index, &SubRecord::next_sibling);
}

// Frees a sub-record of eight shared bytes with everything below it.
void MatchFinder::free_sub(int32_t index, uint64_t key) {
    free_below(index, kLongKeyLength);
    sub_table_.erase(key);
    release_sub(index);
}

// Frees the sub-records below `sub`, whose positions share `depth` bytes.
void MatchFinder::free_below(int32_t sub, int32_t depth) {
    const int32_t split = sub_split_of(sub);
    if (split == PositionList::kNoSpare) return;
    for (int32_t child = splits_.items[split].first_sub; child != kNone;) {
        const int32_t next = subs_.items[child].next_sibling;
        free_below(child, depth + kChunkLength);
        deep_table_.erase({chunk_at(subs_.items[child].positions.oldest(), depth), sub});
        release_sub(child);
        child = next;
    }
    splits_.items[split].first_sub = kNone;
}

void MatchFinder::add_to_sub(int32_t index, int32_t pos) {
    if (!has_long_key(pos)) return;
    add_to_node(find_or_create_sub(long_key_at(pos), index), kLongKeyLength, pos);
}

// Adds `pos` to sub-record `sub`, whose positions share `depth` bytes, and
// to the sub-records below it; splits it once it is busy.
void MatchFinder::add_to_node(int32_t sub, int32_t depth, int32_t pos) {
    PositionList& list = subs_.items[sub].positions;
    list.append(pos, blocks_);
    if (list.spare() != PositionList::kNoSpare) add_below(sub, depth, pos);
    else if (list.size() >= thresholds_.deep_split_from && depth < kDeepestSplit) build_deep_split(sub, depth);
}

// Records `pos`, just added to split sub-record `sub`, beside its positions
// and in the sub-record below that shares its next eight bytes.
void MatchFinder::add_below(int32_t sub, int32_t depth, int32_t pos) {
    const uint64_t chunk = chunk_at(pos, depth);
    PositionList& next_bytes = splits_.items[sub_split_of(sub)].next_bytes;
    next_bytes.append(static_cast<int32_t>(static_cast<uint32_t>(chunk)), blocks_);
    next_bytes.append(static_cast<int32_t>(static_cast<uint32_t>(chunk >> 32)), blocks_);
    if (!has_chunk(pos, depth)) return;
    add_to_node(find_or_create_deep({chunk, sub}), depth + kChunkLength, pos);
}

void MatchFinder::build_deep_split(int32_t sub, int32_t depth) {
    const int32_t split = allocate(splits_, &Split::next_free);
    splits_.items[split].next_bytes.init();
    splits_.items[split].first_sub = kNone;
    subs_.items[sub].positions.set_spare(split);
    // Sub-records made below may move the pool, not the positions' block.
    const int32_t* positions = subs_.items[sub].positions.data();
    const int32_t count = subs_.items[sub].positions.size();
    for (int32_t i = 0; i < count; ++i) add_below(sub, depth, positions[i]);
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
    records_[index].positions.set_spare(split);
    const PositionList& list = records_[index].positions;
    for (int32_t i = 0; i < list.size(); ++i) {
        add_to_sub(index, list.data()[i]);
        splits_.items[split].next_bytes.append(static_cast<int32_t>(next_bytes_at(list.data()[i])), blocks_);
    }
}

void MatchFinder::add_position(int32_t index, int32_t pos) {
    Record& r = records_[index];
    r.positions.append(pos, blocks_);
    ++entry_count_;
    add_to_split(index, pos);
}

// Adds `pos`, just appended to record `index`, to its split, or splits the
// record once it is busy.
void MatchFinder::add_to_split(int32_t index, int32_t pos) {
    const Record& r = records_[index];
    const int32_t split = r.positions.spare();
    if (split != PositionList::kNoSpare) {
        add_to_sub(index, pos);
        splits_.items[split].next_bytes.append(static_cast<int32_t>(next_bytes_at(pos)), blocks_);
    } else if (r.positions.size() >= thresholds_.split_from) {
        build_subs(index);
    }
}

// Positions more than the longest distance back leave the record (and their
// sub-records). They are its oldest, so one binary search finds how many.
void MatchFinder::drop_far_positions(int32_t index, int32_t pos) {
    if (pos <= packed::kMaxDistance) return;  // nothing can be that far back yet
    PositionList& list = records_[index].positions;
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
        if (!drop_oldest_below(sub, kLongKeyLength, positions[i])) continue;
        unlink_sub(sub, split);
        sub_table_.erase(long_key);
        release_sub(sub);
    }
    list.drop_oldest(low);
    entry_count_ -= low;
}

// Drops `pos`, the oldest position of sub-record `sub` (whose positions
// share `depth` bytes), from it and from the sub-records below, freeing
// those left empty; true when `sub` is left empty (the caller frees it).
bool MatchFinder::drop_oldest_below(int32_t sub, int32_t depth, int32_t pos) {
    const int32_t split = sub_split_of(sub);
    if (split != PositionList::kNoSpare) {
        splits_.items[split].next_bytes.drop_oldest(2);
        if (has_chunk(pos, depth)) {
            const ChunkKey key = {chunk_at(pos, depth), sub};
            const int32_t child = deep_table_.find(key);
            if (drop_oldest_below(child, depth + kChunkLength, pos)) {
                unlink_sub(child, split);
                deep_table_.erase(key);
                release_sub(child);
            }
        }
    }
    PositionList& list = subs_.items[sub].positions;
    list.drop_oldest(1);  // the same position: the lists ascend alike
    return list.size() == 0;
}

// The longest match at `pos` among `list`, whose positions all share the key
// at `pos` (those of its record, or of a sub-record below it), newest to
// oldest so that the nearest of equals wins. The nearest candidate further
// back than the key's four bytes gives the first best. A later candidate can
// only be longer than the best when it also matches the four bytes up to the
// best length, which most do not: they are passed over four at a time, with
// one branch for the four. The walk ends once the best reaches `cap`, which
// no candidate can pass.
Match MatchFinder::walk(const PositionList& list, int32_t pos, int32_t max_length, int32_t cap) const {
    const int32_t* positions = list.data();
    const uint8_t* here = input_ + pos;
    auto length_at = [&](int32_t i, int32_t distance) {
        const int32_t limit = distance < max_length ? distance : max_length;
        return packed::kMinCopy + common_length(here + packed::kMinCopy, input_ + positions[i] + packed::kMinCopy,
                                                limit - packed::kMinCopy);
    };
    Match best;
    int32_t i = list.size() - 1;
    while (i >= 0 && pos - positions[i] < packed::kMinCopy) --i;
    if (i < 0) return best;
    best.distance = pos - positions[i];
    int32_t best_length = length_at(i, best.distance);
    if (best_length >= cap) {
        best.length = best_length;
        return best;
    }
    // The four bytes up to the best length, and where they start less the
    // candidate's position; read only while the best is below the cap, so
    // that they end inside the input (the cap is at most what remains).
    uint32_t wanted = load_u32(here + best_length - 3);
    const uint8_t* probe = input_ + best_length - 3;
    // As a number, so that four tests join with & and no branch.
    auto differs = [&](int32_t at) { return static_cast<unsigned>(load_u32(probe + positions[at]) != wanted); };
    for (--i; i >= 0 && best_length < cap; --i) {
        constexpr int32_t kBlock = 4;
        while (i >= kBlock - 1 && (differs(i) & differs(i - 1) & differs(i - 2) & differs(i - 3))) i -= kBlock;
        if (i < 0) break;
        if (differs(i)) continue;
        // A candidate nearer than the best length cannot pass it: its
        // distance cuts it.
        const int32_t distance = pos - positions[i];
        if (distance <= best_length) continue;
        const int32_t length = length_at(i, distance);
        if (length <= best_length) continue;
        best_length = length;
        best.distance = distance;
        if (best_length >= cap) break;
        wanted = load_u32(here + best_length - 3);
        probe = input_ + best_length - 3;
    }
    best.length = best_length;
    return best;
}

// The longest match at `pos` among the positions of split sub-record `sub`
// (which share `depth` bytes with it), when none gives more than `depth` + 7
// bytes: no sub-record below shares the eight bytes after those here, or it
// gave no such match, so its positions can only give their distance (or
// `max_length`, when shorter). Every candidate's length is read from the
// bytes kept beside it, in order, without touching the input.
Match MatchFinder::walk_chunks(int32_t sub, int32_t depth, int32_t pos, int32_t max_length) const {
    const PositionList& list = subs_.items[sub].positions;
    return scan_words<uint64_t>(list.data(), splits_.items[list.spare()].next_bytes.data(), list.size(), pos,
                                chunk_at(pos, depth), depth, max_length);
}

// The longest match at `pos` in split record `index`, for a `max_length` of
// 8 or more: down the sub-records that share more and more bytes with `pos`,
// a walk of the deepest, then, while the best is shorter than what that
// level shares, a walk of the level above.
Match MatchFinder::search_split(int32_t index, int32_t pos, int32_t max_length) const {
    constexpr int32_t kLevels = (kDeepestSplit - kLongKeyLength) / kChunkLength + 1;
    int32_t path[kLevels];
    int32_t sub = find_sub(long_key_at(pos));
    if (sub == kNone) return walk_short(records_[index], pos, max_length);
    int32_t levels = 1;
    path[0] = sub;
    int32_t depth = kLongKeyLength;
    while (sub_split_of(sub) != PositionList::kNoSpare && has_chunk(pos, depth)) {
        const int32_t child = deep_table_.find({chunk_at(pos, depth), sub});
        if (child == kNone) break;
        sub = child;
        depth += kChunkLength;
        path[levels++] = sub;
    }
    Match best = sub_split_of(sub) != PositionList::kNoSpare && has_chunk(pos, depth)
                     ? walk_chunks(sub, depth, pos, max_length)
                     : walk(subs_.items[sub].positions, pos, max_length, max_length);
    while (best.length < depth && levels > 1) {
        --levels;
        depth -= kChunkLength;
        best = walk_chunks(path[levels - 1], depth, pos, max_length);
    }
    if (best.length < kLongKeyLength) best = walk_short(records_[index], pos, max_length);
    return best;
}

// The longest match at `pos` when none reaches 8 bytes, for a `max_length`
// of 8 or more: every candidate's length is the key plus the leading bytes
// its next four share with those here (all four only for positions closer
// than 8, which the distance cuts), so the walk reads the split's next bytes
// in order and never the input.
Match MatchFinder::walk_short(const Record& r, int32_t pos, int32_t max_length) const {
    return scan_words<uint32_t>(r.positions.data(), splits_.items[r.positions.spare()].next_bytes.data(),
                                r.positions.size(), pos, next_bytes_at(pos), packed::kMinCopy, max_length);
}

// The record's ring entries so far go stale and a new one stands for it.
void MatchFinder::make_most_recent(Record& r) {
    // Compacting first: it takes the entries the ring holds off the count.
    if (recency_.full()) compact_recency();
    const uint32_t count = r.ring_entries();
    if (count + 1 < kUncounted) {
        r.set_ring_entries(count + 1);
    } else {
        if (count == kUncounted) newest_entries_.erase(r.key);
        else r.set_ring_entries(kUncounted);
        // At most one entry is pushed for each input position, so a stamp
        // stays below 2^31 and never reads as the table's empty mark.
        const auto stamp = static_cast<int32_t>(recency_.next_stamp());
        newest_entries_.find_or_insert(r.key, [&] { return stamp; });
    }
    recency_.push(r.key);
}

// Takes the ring entry with `stamp`, just read, off the record's entries:
// true when it was the newest, which stands for the record's place.
bool MatchFinder::take_entry(Record& r, uint32_t stamp) {
    const uint32_t count = r.ring_entries();
    if (count != kUncounted) {
        r.set_ring_entries(count - 1);
        return count == 1;
    }
    if (newest_entries_.find(r.key) != static_cast<int32_t>(stamp)) return false;
    newest_entries_.erase(r.key);
    return true;
}

// Drops the stale ring entries; each record keeps its newest, and counts it
// again as its only one (stamps change with the compaction, so no record is
// left uncounted).
void MatchFinder::compact_recency() {
    recency_.compact(
        [&](uint32_t key, uint32_t stamp) {
            Record& r = records_[records_.find(key)];
            if (!take_entry(r, stamp)) return false;
            r.set_ring_entries(1);
            return true;
        },
        [&](uint32_t key) { records_.prefetch(key); });
}

void MatchFinder::evict_to_limit() {
    do {
        // Evictions come in bursts after long copies, and the ring is read
        // in order: the slot of an entry a few places on starts loading now.
        if (recency_.size() > kEvictLookAhead) records_.prefetch_run(recency_.after_oldest(kEvictLookAhead));
        const uint32_t stamp = recency_.oldest_stamp();
        const int32_t index = records_.find_present(recency_.pop_oldest());
        // Most entries are a stale one, or the last one of a record that
        // holds its positions inline and ends its run, which then goes with
        // nothing moved: those take one branch, and the rest, the records
        // with an uncounted ring, a block or others behind them in the run,
        // the other.
        Record& r = records_[index];
        const uint32_t count = r.ring_entries();
        const bool last = count == 1;
        if ((count == kUncounted) | (last & (r.positions.on_heap() | !records_.ends_run(index)))) [[unlikely]] {
            if (!take_entry(r, stamp)) continue;  // a newer entry stands for the record
            // Freeing sub-records moves no record: `r` stays valid.
            const int32_t split = r.positions.spare();
            if (split != PositionList::kNoSpare) [[unlikely]]
                free_split(split);
            entry_count_ -= r.positions.size();
            r.positions.release(blocks_);
            records_.erase(index);
            continue;
        }
        entry_count_ -= records_.take_entry_inline(index);
    } while (entry_count_ > entry_limit_);
}

// Frees a split with its sub-records. Each erases its key from the table of
// sub-records, at a slot of its own: the keys of a few are found first,
// loading their slots, and those are freed after.
void MatchFinder::free_split(int32_t split) {
    constexpr int32_t kBatch = 32;
    int32_t batch[kBatch];
    uint64_t keys[kBatch];
    for (int32_t sub = splits_.items[split].first_sub; sub != kNone;) {
        int32_t count = 0;
        for (; count < kBatch && sub != kNone; ++count, sub = subs_.items[sub].next_sibling) {
            batch[count] = sub;
            keys[count] = long_key_at(subs_.items[sub].positions.oldest());
            sub_table_.prefetch(keys[count]);
        }
        for (int32_t i = 0; i < count; ++i) free_sub(batch[i], keys[i]);
    }
    splits_.items[split].next_bytes.release(blocks_);
    release(splits_, split, &Split::next_free);
    if (splits_.live == 0 && subs_.live == 0) release_split_memory();
}

Match MatchFinder::find_and_record(int32_t pos, int32_t max_length) {
    const int32_t index = find_or_create(key_at(pos));
    drop_far_positions(index, pos);

    // Most searches find a new record, with nothing to walk.
    const PositionList& list = records_[index].positions;
    const Match best = list.size() == 0 ? Match{}
                       : split_of(index) != PositionList::kNoSpare && max_length >= kLongKeyLength
                           ? search_split(index, pos, max_length)
                           : walk(list, pos, max_length, max_length);

    add_position(index, pos);
    Record& r = records_[index];
    if (best.distance > kNearDistance && recency_.newest() != r.key) make_most_recent(r);
    if (entry_count_ > entry_limit_) evict_to_limit();
    return best;
}

// Records `pos` without searching, moving or evicting; the common case
// inline: a record with room for the position where its positions are, and
// no split.
inline void MatchFinder::record(int32_t pos) {
    const uint32_t key = key_at(pos);
    bool created;
    const int32_t index = records_.find_or_insert(key, created);
    if (created) [[unlikely]]
        join_recency(key);
    PositionList& list = records_[index].positions;
    if (!list.append_in_place(pos)) [[unlikely]] {
        add_position(index, pos);
        return;
    }
    ++entry_count_;
    // A list of split_from positions or more is on the heap.
    if (list.has_spare() || list.size() >= thresholds_.split_from) [[unlikely]]
        add_to_split(index, pos);
}

// The loop and record() inline, and the loads started here rather than by
// prefetch(): with its body in sight, the compiler (GCC 12) drops the call
// as one without effect. Whether the sub-record table is past the cached
// size is taken once for the run (it changes the loads, never a result).
void MatchFinder::record_run(int32_t first, int32_t end, int32_t ahead) {
    const bool load_subs = sub_table_.memory_bytes() > kCachedTableBytes;
    for (int32_t pos = first; pos < end; ++pos) {
        const int32_t next = pos + ahead;
        if (next <= input_length_ - 4) records_.prefetch(key_at(next));
        if (load_subs && has_long_key(next)) sub_table_.prefetch(long_key_at(next));
        record(pos);
    }
}

}  // namespace crw::encoder_internal
