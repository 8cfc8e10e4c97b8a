#include "codec/encoder_match_finder.h"

#include <bit>
#include <cstring>

#include "codec/packed_stream.h"
#include "core/memory.h"

namespace crw::encoder_internal {
namespace {

static_assert(std::endian::native == std::endian::little,
              "keys and match lengths read the input as little-endian words");

// Tree order compares at most this many bytes at each position; positions
// that agree so far share one tree node.
constexpr int32_t kTreeDepth = 48;
// Records with this many positions also keep them in a tree.
constexpr int32_t kTreeFrom = 24;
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


}  // namespace

void PositionList::release() {
    if (capacity_ != kInline) checked_free(heap_);
    capacity_ = kInline;
}

void PositionList::append(int32_t pos) {
    if (first_ + count_ == capacity_) {
        int32_t* positions = capacity_ == kInline ? inline_ : heap_;
        if (count_ <= capacity_ / 2) {
            // Room at the front from cut positions: close the gap.
            std::memmove(positions, positions + first_, static_cast<size_t>(count_) * sizeof(int32_t));
        } else if (capacity_ == kInline) {
            constexpr int32_t kFirstHeapCapacity = 8;
            auto* heap = static_cast<int32_t*>(checked_malloc(kFirstHeapCapacity * sizeof(int32_t)));
            std::memcpy(heap, positions + first_, static_cast<size_t>(count_) * sizeof(int32_t));
            heap_ = heap;
            capacity_ = kFirstHeapCapacity;
        } else {
            std::memmove(positions, positions + first_, static_cast<size_t>(count_) * sizeof(int32_t));
            heap_ = static_cast<int32_t*>(
                checked_realloc(heap_, static_cast<size_t>(capacity_) * 2 * sizeof(int32_t)));
            capacity_ *= 2;
        }
        first_ = 0;
    }
    (capacity_ == kInline ? inline_ : heap_)[first_ + count_] = pos;
    ++count_;
}

void LinkList::release() {
    checked_free(items_);
    items_ = nullptr;
}

void LinkList::append(const TreeLinks& links) {
    if (first_ + count_ == capacity_) {
        if (capacity_ == 0 || count_ > capacity_ / 2) {
            const int32_t grown = capacity_ ? capacity_ * 2 : 32;
            items_ = static_cast<TreeLinks*>(checked_realloc(items_, static_cast<size_t>(grown) * sizeof(TreeLinks)));
            capacity_ = grown;
        }
        // Room at the front from cut positions: close the gap.
        if (first_ > 0) std::memmove(items_, items_ + first_, static_cast<size_t>(count_) * sizeof(TreeLinks));
        first_ = 0;
    }
    items_[first_ + count_] = links;
    ++count_;
}

MatchFinder::MatchFinder(const uint8_t* input, int32_t input_length, EffectiveWindow window)
    : input_(input),
      input_length_(input_length),
      entry_limit_(window.entry_limit),
      // Sized for a key per planned key; the table grows when records
      // outnumber that.
      table_(static_cast<uint32_t>(window.window)) {}

MatchFinder::~MatchFinder() {
    // Free items are released already; releasing them again is harmless.
    for (int32_t i = 0; i < records_.used; ++i) records_.items[i].positions.release();
    for (int32_t i = 0; i < trees_.used; ++i) trees_.items[i].links.release();
    checked_free(trees_.items);
    checked_free(records_.items);
    checked_free(links_);
    checked_free(pending_);
}

size_t MatchFinder::record_bytes() { return sizeof(Record); }

uint32_t MatchFinder::key_at(int32_t pos) const {
    uint32_t key;
    std::memcpy(&key, input_ + pos, sizeof key);
    return key;
}

void MatchFinder::prefetch(int32_t pos) const {
    if (pos <= input_length_ - 4) table_.prefetch(key_at(pos));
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
        const int32_t index = allocate(records_, &Record::next_free);
        if (records_.capacity > links_capacity_) {
            links_ = static_cast<Link*>(
                checked_realloc(links_, static_cast<size_t>(records_.capacity) * sizeof(Link)));
            links_capacity_ = records_.capacity;
        }
        Record& r = records_.items[index];
        r.positions.init();
        r.key = key;
        r.tree = kNone;
        ++live_records_;
        link_most_recent(index);
        return index;
    });
}

void MatchFinder::build_tree(int32_t index) {
    const int32_t tree = allocate(trees_, &Tree::next_free);
    Tree& t = trees_.items[tree];
    t.links.init();
    t.root = kNone;
    t.dropped = 0;
    records_.items[index].tree = tree;
    const PositionList& list = records_.items[index].positions;
    for (int32_t i = 0; i < list.size(); ++i) tree_insert(index, list.data()[i], 0, nullptr);
}

void MatchFinder::add_position(int32_t index, int32_t pos) {
    Record& r = records_.items[index];
    if (r.tree != kNone) tree_insert(index, pos, 0, nullptr);
    r.positions.append(pos);
    ++entry_count_;
    if (r.tree == kNone && r.positions.size() >= kTreeFrom) build_tree(index);
}

// Positions more than the longest distance back leave the record (and its
// tree). They are its oldest, so one binary search finds how many.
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
    const int32_t tree = records_.items[index].tree;
    if (tree != kNone) {
        // Links to them now name serials below `dropped`, which count as none.
        trees_.items[tree].links.drop_oldest(low);
        trees_.items[tree].dropped += low;
    }
    list.drop_oldest(low);
    entry_count_ -= low;
}

// The longest match at `pos` among `list`, newest to oldest so that the
// nearest of equals wins. A candidate can only be longer than the best when
// it also matches the byte at the best length; the walk ends once the best
// reaches `max_length`, which no candidate can pass.
Match MatchFinder::walk(const PositionList& list, int32_t pos, int32_t max_length) const {
    const int32_t* positions = list.data();
    const uint8_t* here = input_ + pos;
    int32_t best_length = packed::kMinCopy - 1;
    Match best;
    for (int32_t i = list.size() - 1; i >= 0; --i) {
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
            if (length >= max_length) break;
        }
    }
    if (best.distance) best.length = best_length;
    return best;
}

// The positions that share a tree node's first bytes, after the node itself
// and older: each agrees with `pos` for exactly `length` bytes (fewer than
// the tree's depth), so only its distance can cut it. Once one is at least
// that far back, the older ones cannot do better.
void MatchFinder::walk_same(const Tree& tree, const int32_t* positions, int32_t serial, int32_t pos,
                            int32_t length, Best& best) const {
    for (int32_t s = tree.links[serial - tree.dropped].same; s >= tree.dropped;
         s = tree.links[s - tree.dropped].same) {
        const int32_t distance = pos - positions[s - tree.dropped];
        if (distance >= packed::kMinCopy) best.consider(distance < length ? distance : length, distance);
        if (distance >= length) break;
    }
}

// The positions that share `pos`'s first bytes to the tree's depth, from the
// node at `serial` on, newest to oldest, compared in full: the nodes of the
// path before them are all newer, so a tie never replaces the best here.
void MatchFinder::walk_equals(const Tree& tree, const int32_t* positions, int32_t serial, int32_t pos,
                              int32_t max_length, Best& best) const {
    const uint8_t* here = input_ + pos;
    for (int32_t s = serial; s >= tree.dropped && best.length < max_length;
         s = tree.links[s - tree.dropped].same) {
        const int32_t at = positions[s - tree.dropped];
        const int32_t distance = pos - at;
        if (distance <= best.length) continue;
        const uint8_t* there = input_ + at;
        if (there[best.length] != here[best.length]) continue;
        const int32_t limit = distance < max_length ? distance : max_length;
        const int32_t length = packed::kMinCopy + common_length(here + packed::kMinCopy,
                                                               there + packed::kMinCopy,
                                                               limit - packed::kMinCopy);
        if (length > best.length) {
            best.length = length;
            best.distance = distance;
        }
    }
}

void MatchFinder::push_pending(int32_t serial, int32_t length, bool larger_side) {
    if (pending_count_ == pending_capacity_) {
        pending_capacity_ = pending_capacity_ ? pending_capacity_ * 2 : 64;
        pending_ = static_cast<Pending*>(
            checked_realloc(pending_, static_cast<size_t>(pending_capacity_) * sizeof(Pending)));
    }
    pending_[pending_count_++] = {serial, length, larger_side};
}

// A node whose distance is shorter than its matching length is cut by it, so
// the positions it would otherwise outdo must be looked at: those that share
// its first bytes (pending with their length) and the subtree on its far
// side from `pos` (pending with length 0), all of whose nodes sort on one
// side of `pos`. Along the edge of such a subtree that faces `pos`, each node
// matches at least as long as the nodes behind it and is newer, so only a
// node cut by its distance sends the search behind it.
void MatchFinder::look_beside(const Tree& tree, const int32_t* positions, int32_t pos, int32_t limit,
                              Best& best) {
    const uint8_t* here = input_ + pos;
    while (pending_count_ > 0) {
        const Pending next = pending_[--pending_count_];
        if (next.length > 0) {
            walk_same(tree, positions, next.serial, pos, next.length, best);
            continue;
        }
        for (int32_t s = next.serial; s >= tree.dropped;) {
            const TreeLinks& links = tree.links[s - tree.dropped];
            const int32_t at = positions[s - tree.dropped];
            const int32_t length =
                packed::kMinCopy + common_length(here + packed::kMinCopy, input_ + at + packed::kMinCopy,
                                                 limit - packed::kMinCopy);
            const int32_t distance = pos - at;
            if (distance >= packed::kMinCopy) best.consider(distance < length ? distance : length, distance);
            if (distance < length) {
                push_pending(s, length, next.larger_side);
                const int32_t behind = next.larger_side ? links.larger : links.smaller;
                if (behind >= tree.dropped) push_pending(behind, 0, next.larger_side);
            }
            s = next.larger_side ? links.smaller : links.larger;
        }
    }
}

// Inserts `pos` at the root of the record's tree (its serial follows the
// last one): the walk from the root splits the tree into the positions that
// sort below `pos` and those above, so the root is always the newest. The
// nodes it passes are exactly those that no newer node separates from
// `pos`, the longest match and the nearest of equals among them. With
// `best`, it also finds the match at `pos`. The caller appends `pos` to the
// record's positions.
void MatchFinder::tree_insert(int32_t index, int32_t pos, int32_t max_length, Best* best) {
    const Record& r = records_.items[index];
    Tree& tree = trees_.items[r.tree];
    const int32_t* positions = r.positions.data();
    const int32_t remain = input_length_ - pos;
    const int32_t limit = remain < kTreeDepth ? remain : kTreeDepth;
    const uint8_t* here = input_ + pos;

    TreeLinks node = {kNone, kNone, kNone};
    int32_t* smaller_slot = &node.smaller;  // where the next node that sorts below goes
    int32_t* larger_slot = &node.larger;
    int32_t smaller_length = packed::kMinCopy;  // all positions share the key
    int32_t larger_length = packed::kMinCopy;
    pending_count_ = 0;
    int32_t s = tree.root;
    for (;;) {
        if (s < tree.dropped) {
            *smaller_slot = *larger_slot = kNone;
            break;
        }
        TreeLinks& links = tree.links[s - tree.dropped];
        const int32_t at = positions[s - tree.dropped];
        const uint8_t* there = input_ + at;
        int32_t length = smaller_length < larger_length ? smaller_length : larger_length;
        length += common_length(here + length, there + length, limit - length);
        const int32_t distance = pos - at;
        if (length == kTreeDepth) {
            // The same first bytes: `pos` takes the node's place and the node
            // goes behind it among its equals.
            *smaller_slot = links.smaller;
            *larger_slot = links.larger;
            node.same = s;
            if (best) {
                walk_equals(tree, positions, s, pos, max_length, *best);
                // Nodes on both sides match shorter; a node at least as far
                // back as the depth outdoes them all.
                if (distance < kTreeDepth) {
                    if (links.smaller >= tree.dropped) push_pending(links.smaller, 0, false);
                    if (links.larger >= tree.dropped) push_pending(links.larger, 0, true);
                }
            }
            break;
        }
        // A position whose input ends within the compared bytes sorts first.
        const bool above = length == remain || there[length] > here[length];
        if (best) {
            if (distance >= packed::kMinCopy) best->consider(distance < length ? distance : length, distance);
            if (distance < length) {
                push_pending(s, length, above);
                const int32_t behind = above ? links.larger : links.smaller;
                if (behind >= tree.dropped) push_pending(behind, 0, above);
            }
        }
        if (above) {
            *larger_slot = s;
            larger_slot = &links.smaller;
            larger_length = length;
            s = links.smaller;
        } else {
            *smaller_slot = s;
            smaller_slot = &links.larger;
            smaller_length = length;
            s = links.larger;
        }
    }
    if (best) look_beside(tree, positions, pos, limit, *best);
    tree.root = tree.dropped + tree.links.size();
    tree.links.append(node);
}

void MatchFinder::link_most_recent(int32_t index) {
    links_[index].newer = kNone;
    links_[index].older = most_recent_;
    if (most_recent_ != kNone) links_[most_recent_].newer = index;
    else least_recent_ = index;
    most_recent_ = index;
}

void MatchFinder::unlink_recency(int32_t index) {
    const Link link = links_[index];
    if (link.older != kNone) links_[link.older].newer = link.newer;
    else least_recent_ = link.newer;
    if (link.newer != kNone) links_[link.newer].older = link.older;
    else most_recent_ = link.older;
}

void MatchFinder::evict_least_recent() {
    const int32_t index = least_recent_;
    // Evictions come in bursts after long copies. Start loading the record
    // a dozen places on in the chain, and the table slot of the one six
    // places on (whose record was asked for earlier).
    constexpr int kRecordsAhead = 12;
    int32_t ahead = index;
    for (int k = 0; k < kRecordsAhead && ahead != kNone; ++k) {
        ahead = links_[ahead].newer;
        if (k == 5 && ahead != kNone) table_.prefetch(records_.items[ahead].key);
    }
    if (ahead != kNone) __builtin_prefetch(&records_.items[ahead]);

    unlink_recency(index);
    Record& r = records_.items[index];
    table_.erase(r.key);
    if (r.tree != kNone) {
        trees_.items[r.tree].links.release();
        release(trees_, r.tree, &Tree::next_free);
    }
    entry_count_ -= r.positions.size();
    r.positions.release();
    release(records_, index, &Record::next_free);
    --live_records_;
}

Match MatchFinder::find_and_record(int32_t pos, int32_t max_length) {
    const int32_t index = find_or_create(key_at(pos));
    drop_far_positions(index, pos);

    Match best;
    Record& r = records_.items[index];
    if (r.tree != kNone) {
        Best found;
        tree_insert(index, pos, max_length, &found);
        if (found.distance) best = {found.length, found.distance};
        r.positions.append(pos);
        ++entry_count_;
    } else {
        best = walk(r.positions, pos, max_length);
        add_position(index, pos);
    }

    if (best.distance > kNearDistance && most_recent_ != index) {
        unlink_recency(index);
        link_most_recent(index);
    }
    while (entry_count_ > entry_limit_) evict_least_recent();
    return best;
}

void MatchFinder::record(int32_t pos) { add_position(find_or_create(key_at(pos)), pos); }

}  // namespace crw::encoder_internal
