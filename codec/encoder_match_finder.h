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
// one pool addressed by index, their first positions inside the record
// itself, found through a table that holds the keys. Small records are walked
// whole. Once a record holds many positions it also keeps them in a binary
// search tree ordered by the bytes that follow each position (up to a fixed
// depth), newest at the root: the search walks only the path to where the
// current position belongs, which passes the longest match and the nearest of
// equals. Positions whose first bytes agree to that depth share one tree node
// and are walked in order. A copy from closer than its matching length is cut
// by its distance; only around such a node does the search look further, into
// the positions it would otherwise hide.
#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/encoder.h"
#include "codec/encoder_key_table.h"

namespace crw::encoder_internal {

struct Match {
    int32_t length = 0;    // 0: no match of 4 bytes or more
    int32_t distance = 0;  // how far back the source starts
};

// Ascending positions; the oldest leave from the front. Small lists live
// inside the object.
class PositionList {
public:
    void init() {
        first_ = count_ = 0;
        capacity_ = kInline;
    }
    void release();  // frees a heap buffer; the list must be init()ed again
    int32_t size() const { return count_; }
    const int32_t* data() const { return (capacity_ == kInline ? inline_ : heap_) + first_; }
    int32_t oldest() const { return data()[0]; }
    void append(int32_t pos);
    void drop_oldest(int32_t count) {
        first_ += count;
        count_ -= count;
    }

private:
    static constexpr int32_t kInline = 2;
    union {
        int32_t inline_[kInline];
        int32_t* heap_;
    };
    int32_t first_;
    int32_t count_;
    int32_t capacity_;
};

// The tree links of a record's positions, in the same order as its positions
// and cut from the front with them. Links name positions by serial number:
// the n-th position added since the tree was built has serial n.
struct TreeLinks {
    int32_t smaller;  // subtree of positions whose following bytes sort lower
    int32_t larger;   // ... and higher
    int32_t same;     // next older position whose bytes agree to the tree's depth
};

class LinkList {
public:
    void init() {
        items_ = nullptr;
        first_ = count_ = capacity_ = 0;
    }
    void release();
    int32_t size() const { return count_; }
    TreeLinks& operator[](int32_t i) { return items_[first_ + i]; }
    const TreeLinks& operator[](int32_t i) const { return items_[first_ + i]; }
    void append(const TreeLinks& links);
    void drop_oldest(int32_t count) {
        first_ += count;
        count_ -= count;
    }

private:
    TreeLinks* items_;
    int32_t first_;
    int32_t count_;
    int32_t capacity_;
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

    // Starts loading what a search at `pos` will touch first.
    void prefetch(int32_t pos) const;

    int64_t entry_count() const { return entry_count_; }
    int32_t record_count() const { return live_records_; }
    // Size of one record, for memory bounds: at most one per position.
    static size_t record_bytes();

private:
    static constexpr int32_t kNone = -1;

    struct Record {
        PositionList positions;
        uint32_t key;
        int32_t next_free;  // the free-list link of a free record
        int32_t tree;       // kNone until its positions are also kept in a tree
    };
    struct Tree {
        LinkList links;
        int32_t root;       // serial of the newest position, kNone when empty
        int32_t dropped;    // serial of the oldest position still held
        int32_t next_free;
    };
    // A pool of records of one kind, addressed by index, with a free list.
    template <class T>
    struct Pool {
        T* items = nullptr;
        int32_t capacity = 0;
        int32_t used = 0;
        int32_t free_list = kNone;
    };
    // The best match so far of one search: longer wins, nearer among equals.
    struct Best {
        int32_t length = 3;
        int32_t distance = 0;
        void consider(int32_t candidate_length, int32_t candidate_distance) {
            if (candidate_length > length || (candidate_length == length && distance &&
                                               candidate_distance < distance)) {
                length = candidate_length;
                distance = candidate_distance;
            }
        }
    };

    uint32_t key_at(int32_t pos) const;

    // `link` is the member that chains free items; release() leaves the
    // item's lists to the caller.
    template <class T>
    static int32_t allocate(Pool<T>& pool, int32_t T::*link);
    template <class T>
    static void release(Pool<T>& pool, int32_t index, int32_t T::*link);

    int32_t find_or_create(uint32_t key);
    void add_position(int32_t index, int32_t pos);
    void build_tree(int32_t index);
    void drop_far_positions(int32_t index, int32_t pos);
    Match walk(const PositionList& list, int32_t pos, int32_t max_length) const;
    // Puts `pos` into the record's tree (and its positions); with `best`, also
    // finds the longest match at `pos` of at most `max_length` bytes.
    void tree_insert(int32_t index, int32_t pos, int32_t max_length, Best* best);
    void walk_equals(const Tree& tree, const int32_t* positions, int32_t serial, int32_t pos, int32_t max_length,
                     Best& best) const;
    void push_pending(int32_t serial, int32_t length, bool larger_side);
    void look_beside(const Tree& tree, const int32_t* positions, int32_t pos, int32_t limit, Best& best);
    void walk_same(const Tree& tree, const int32_t* positions, int32_t serial, int32_t pos, int32_t length,
                   Best& best) const;
    void unlink_recency(int32_t index);
    void link_most_recent(int32_t index);
    void evict_least_recent();

    const uint8_t* input_;
    int32_t input_length_;
    int64_t entry_limit_;
    int64_t entry_count_ = 0;

    KeyTable<uint32_t> table_;

    Pool<Record> records_;
    Pool<Tree> trees_;
    int32_t live_records_ = 0;

    // Subtrees still to look into during one search (kept to reuse memory).
    struct Pending {
        int32_t serial;
        int32_t length;    // > 0: the node's equals, which match this long; 0: its subtree
        bool larger_side;  // the subtree sorts above the current position
    };
    Pending* pending_ = nullptr;
    int32_t pending_count_ = 0;
    int32_t pending_capacity_ = 0;

    // The recency chain, by record index, apart from the records: eviction
    // walks it ahead cheaply to start loading the records it will drop.
    struct Link {
        int32_t older;
        int32_t newer;
    };
    Link* links_ = nullptr;
    int32_t links_capacity_ = 0;
    int32_t least_recent_ = kNone;
    int32_t most_recent_ = kNone;
};

}  // namespace crw::encoder_internal
