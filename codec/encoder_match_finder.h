// The encoder's match finder: remembers recent input positions by their first
// four bytes and finds the longest earlier match at a position.
//
// Behaviour (this decides the encoder's output, so it is exact):
// - one record per 32-bit key (the four bytes at a position, little-endian),
//   holding the positions of that key in ascending order;
// - records form one recency chain; a new record joins at the most-recent
//   end, a record moves there when it yields a copy from more than 5 bytes
//   back, and eviction drops the least recent record with all its positions;
// - a search considers every position of the record: the longest match wins
//   (a copy never reaches past its own start, so its length is at most its
//   distance), the nearest among equals;
// - after a search, records are evicted while more positions are held than
//   the entry limit; positions recorded without a search never evict.
//
// The layout is built for speed and never changes a result. Records live in
// the slots of the table that finds them by key, their first positions
// inside the record itself, and the recency order is a ring of keys (see
// encoder_recency_ring.h). Once a record holds
// many positions, they are also split by the eight bytes at each position
// into sub-records, and a busy sub-record is split again by the next eight
// bytes, and so on a few times: a search goes down to the deepest
// sub-record that shares its bytes and walks only that one from the input.
// A split node keeps beside its positions, in the same order, the bytes that
// its split looks at (four after a key, eight below), so that when no
// deeper match is found the walk one level up reads every candidate's length
// from there, in order, without touching the input. Small records are
// walked whole, which costs less than the split. Positions too far back are
// cut from the front by a binary search, and a walk stops once no older
// position could give a longer match.
#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/encoder.h"
#include "codec/encoder_key_table.h"
#include "codec/encoder_position_list.h"
#include "codec/encoder_recency_ring.h"
#include "codec/encoder_record_table.h"

namespace crw::encoder_internal {

// The key of a sub-record below a sub-record: its parent and the eight
// bytes that its positions share beyond the parent's.
struct __attribute__((packed, aligned(4))) ChunkKey {
    uint64_t chunk;
    int32_t parent;
    bool operator==(const ChunkKey&) const = default;
};
inline uint64_t key_word(const ChunkKey& key) {
    return key.chunk ^ (static_cast<uint64_t>(static_cast<uint32_t>(key.parent)) * 0xD6E8FEB86659FD93ull);
}

// When positions are split into sub-records. Splitting costs every position
// added a lookup per level and memory for the sub-records, and saves long
// walks; these numbers change speed and memory, never a result. Both are at
// least 3: a split keeps its index in the heap block of its positions,
// which only lists of 3 or more have.
struct SplitThresholds {
    // Records with this many positions are split into sub-records.
    int32_t split_from = 1024;
    // Sub-records with this many positions are split again.
    int32_t deep_split_from = 4096;
};

// The thresholds for a pack with `settings`. Without the thorough setting
// records gain positions only from searches, each of which walks the
// record, so splitting early pays; with it, most positions come from inside
// copies, and each would pay the split's lookups. With the largest windows
// busy records hold many thousands of positions, and splitting them from
// 1,024 on makes hundreds of thousands of sub-records of one or two
// positions, each costing more (its table slot and pool item) than its
// positions: splitting later costs less memory and, there, no speed.
inline SplitThresholds split_thresholds_for(const CompressionSettings& settings) {
    constexpr int32_t kLargestWindowsFrom = 100000;  // the "Very large memory" style's
    constexpr SplitThresholds kLargestWindows = {2048, 8192};
    constexpr SplitThresholds kSearchedOnly = {128, 1024};
    if (!settings.thorough) return kSearchedOnly;
    return settings.window >= kLargestWindowsFrom ? kLargestWindows : SplitThresholds{};
}

struct Match {
    int32_t length = 0;    // 0: no match of 4 bytes or more
    int32_t distance = 0;  // how far back the source starts
};

class MatchFinder {
public:
    MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window,
                SplitThresholds thresholds = {});
    ~MatchFinder();
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // The search at `pos` (which has at least 4 input bytes): finds the
    // longest match of at most `max_length` bytes whose source ends at or
    // before `pos` (the nearest among equals), then records `pos`, moves the
    // record on a copy from more than 5 bytes back and evicts down to the
    // entry limit.
    Match find_and_record(int32_t pos, int32_t max_length);

    // Starts loading what a search at `pos` will touch first.
    void prefetch(int32_t pos) const;

    // Records the positions from `first` up to `end` without searching,
    // moving or evicting (the inner positions of a copy); at each it starts
    // loading, as prefetch() does, what the position `ahead` on will touch.
    void record_run(int32_t first, int32_t end, int32_t ahead);

    int64_t entry_count() const { return entry_count_; }
    int32_t record_count() const { return records_.count(); }
    // Size of one record, for memory bounds: at most one per position.
    static size_t record_bytes();

private:
    static constexpr int32_t kNone = -1;

    // A record (see encoder_record_table.h) is addressed by its slot, which
    // stays put until the table next inserts or erases. A split record keeps
    // the index of its Split in the spare word of its positions' heap block.
    // What a record or sub-record has once its positions are split: its
    // sub-records, and beside its positions, in the same order, the bytes
    // its split looks at (a record: the four after the key, one word each;
    // a sub-record: the next eight, two words each), so that a walk reads
    // its candidates' lengths from here instead of the input.
    struct Split {
        PositionList next_bytes;
        int32_t first_sub;
        int32_t next_free;
    };
    // The positions of a split record that share the eight bytes at each,
    // or of a split sub-record that share the next eight bytes too. A split
    // sub-record keeps the index of its Split in its positions' spare word.
    struct SubRecord {
        PositionList positions;
        int32_t previous_sibling;
        int32_t next_sibling;    // also the free-list link
    };
    // A pool of records of one kind, addressed by index, with a free list.
    template <class T>
    struct Pool {
        T* items = nullptr;
        int32_t capacity = 0;
        int32_t used = 0;
        int32_t free_list = kNone;
        int32_t live = 0;  // allocated and not released
    };

    uint32_t key_at(int32_t pos) const;
    // The eight bytes `depth` bytes after `pos`, that split the sub-records
    // whose positions share `depth` bytes; only whole ones are used.
    uint64_t chunk_at(int32_t pos, int32_t depth) const;
    bool has_chunk(int32_t pos, int32_t depth) const { return pos <= input_length_ - depth - 8; }
    uint64_t long_key_at(int32_t pos) const;
    bool has_long_key(int32_t pos) const { return pos <= input_length_ - 8; }

    // `link` is the member that chains free items; release() leaves the
    // item's lists to the caller.
    template <class T>
    static int32_t allocate(Pool<T>& pool, int32_t T::*link);
    template <class T>
    static void release(Pool<T>& pool, int32_t index, int32_t T::*link);
    void release_split_memory();

    int32_t find_or_create(uint32_t key);
    void join_recency(uint32_t key);
    void record(int32_t pos);
    int32_t find_sub(uint64_t key) const;
    int32_t find_or_create_sub(uint64_t key, int32_t parent);
    int32_t find_or_create_deep(ChunkKey key);
    void link_sub(int32_t index, int32_t split);
    void unlink_sub(int32_t index, int32_t split);
    void release_sub(int32_t index);
    void free_sub(int32_t index, uint64_t key);
    void free_below(int32_t sub, int32_t depth);
    int32_t split_of(int32_t index) const { return records_[index].positions.spare(); }
    int32_t sub_split_of(int32_t sub) const { return subs_.items[sub].positions.spare(); }
    void add_position(int32_t index, int32_t pos);
    void add_to_split(int32_t index, int32_t pos);
    void add_to_sub(int32_t index, int32_t pos);
    void add_to_node(int32_t sub, int32_t depth, int32_t pos);
    void add_below(int32_t sub, int32_t depth, int32_t pos);
    void build_subs(int32_t index);
    void build_deep_split(int32_t sub, int32_t depth);
    void drop_far_positions(int32_t index, int32_t pos);
    bool drop_oldest_below(int32_t sub, int32_t depth, int32_t pos);
    Match search_split(int32_t index, int32_t pos, int32_t max_length) const;
    Match walk(const PositionList& list, int32_t pos, int32_t max_length, int32_t cap) const;
    Match walk_short(const Record& r, int32_t pos, int32_t max_length) const;
    Match walk_chunks(int32_t sub, int32_t depth, int32_t pos, int32_t max_length) const;
    uint32_t next_bytes_at(int32_t pos) const;
    void make_most_recent(Record& r);
    bool take_entry(Record& r, uint32_t stamp);
    void compact_recency();
    // Evicts the least recent records while more positions are held than
    // the entry limit, which must be passed when called.
    void evict_to_limit();
    void free_split(int32_t split);

    const uint8_t* input_;
    int32_t input_length_;
    int64_t entry_limit_;
    SplitThresholds thresholds_;
    int64_t entry_count_ = 0;

    // Made before the tables and pools that own lists, so that it serves
    // every list of the match finder and outlives them.
    PositionBlocks blocks_;

    RecordTable records_;
    RecencyRing recency_;
    // A record counts its ring entries in a byte; one with this many is no
    // longer counted, and the stamp of its newest entry is kept here.
    static constexpr uint32_t kUncounted = PositionList::kLargestTag;
    KeyTable<uint32_t> newest_entries_;
    KeyTable<uint64_t> sub_table_;
    KeyTable<ChunkKey> deep_table_;

    Pool<SubRecord> subs_;
    Pool<Split> splits_;

    // How many entries on from the least recent one an eviction starts
    // loading the slot of.
    static constexpr uint32_t kEvictLookAhead = 8;
};

}  // namespace crw::encoder_internal
