/*
 * Packs a buffer in one pass, trying at each position a run of equal bytes first, then a copy from
 * earlier data, and otherwise leaving the byte as a pending literal. Pending literals are written
 * just before the next run or copy, when a literal token is full, or at the last byte, so tokens
 * keep the input's order. The finder answers copy searches from records of earlier positions that
 * share the same four bytes. A search also enters its own position, so positions must arrive in
 * ascending order.
 */
#include "encoder_reference.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <list>
#include <unordered_map>

namespace encoder_reference {
namespace {

struct Record {
    uint32_t key;
    std::deque<int32_t> positions;  // ascending
};

// A plain match finder to compare the encoder's against: a table of records
// by key, one recency list (front = least recent), an entry count.
class Finder {
public:
    Finder(const std::vector<uint8_t>& in, int64_t entry_limit) : in_(in), limit_(entry_limit) {}

    uint32_t key(int32_t pos) const {
        return in_[pos] | in_[pos + 1] << 8 | in_[pos + 2] << 16 | static_cast<uint32_t>(in_[pos + 3]) << 24;
    }

    // A new record enters at the recent end; a found one keeps its place, since only search moves
    // records.
    std::list<Record>::iterator find_or_create(int32_t pos) {
        const uint32_t k = key(pos);
        auto found = table_.find(k);
        if (found != table_.end()) return found->second;
        recency_.push_back(Record{k, {}});
        auto it = std::prev(recency_.end());
        table_[k] = it;
        return it;
    }

    // The longest match among the key's earlier positions, newest first,
    // dropping those beyond the largest distance; then the position joins
    // its record and old records are evicted. Returns {length, distance},
    // distance 0 for none.
    std::pair<int32_t, int32_t> search(int32_t pos, int32_t remain) {
        auto rec = find_or_create(pos);
        // The longest copy is 65537 bytes, so the length less 3 still fits the token's two length
        // bytes.
        remain = std::min(remain, 65537);
        int32_t best_length = 3, best_distance = 0;
        for (int64_t i = static_cast<int64_t>(rec->positions.size()) - 1; i >= 0; --i) {
            const int32_t candidate = rec->positions[i];
            const int32_t distance = pos - candidate;
            // A copy is never longer than its distance, so such a candidate cannot beat the best.
            // As the best starts at 3, distances 1 to 3 are skipped too.
            if (distance <= best_length) continue;
            if (distance > 16777219) {
                // Positions ascend, so the candidate at i and those before it are too far as well:
                // with i = 2, three entries go.
                const int64_t removed = i + 1;
                rec->positions.erase(rec->positions.begin(), rec->positions.begin() + removed);
                entries_ -= removed;
                break;
            }
            int32_t length = 4;
            const int32_t most = std::min(remain, distance) - 4;
            for (int32_t j = 0; j < most && in_[pos + 4 + j] == in_[candidate + 4 + j]; ++j) ++length;
            if (length > best_length) {
                best_length = length;
                best_distance = distance;
            }
        }
        rec->positions.push_back(pos);
        ++entries_;
        // Only a match from more than 5 bytes back renews the record. The splice keeps the
        // iterator held in the table valid.
        if (best_distance > 5) recency_.splice(recency_.end(), recency_, rec);
        while (entries_ > limit_) {
            entries_ -= static_cast<int64_t>(recency_.front().positions.size());
            table_.erase(recency_.front().key);
            recency_.pop_front();
        }
        return {best_distance ? best_length : 0, best_distance};
    }

    // Adds without evicting, so the entry count may pass the limit until the next search.
    void record(int32_t pos) {
        find_or_create(pos)->positions.push_back(pos);
        ++entries_;
    }

private:
    const std::vector<uint8_t>& in_;
    int64_t limit_;
    int64_t entries_ = 0;
    std::list<Record> recency_;
    std::unordered_map<uint32_t, std::list<Record>::iterator> table_;
};

void put_literals(std::vector<uint8_t>& out, const uint8_t* bytes, int32_t count) {
    if (count < 64) {
        out.push_back(static_cast<uint8_t>(0x40 + count));
    } else {
        // A count of 100 gives 0xA4 and 1. The largest count that fits is 16383, which gives 0xBF
        // and 0xFF.
        out.push_back(static_cast<uint8_t>(0x80 + count % 64));
        out.push_back(static_cast<uint8_t>(count / 64));
    }
    out.insert(out.end(), bytes, bytes + count);
}

}  // namespace

std::vector<uint8_t> compress(const std::vector<uint8_t>& in, crw::CompressionSettings settings) {
    const int32_t n = static_cast<int32_t>(in.size());
    std::vector<uint8_t> out = {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    const int32_t window = std::min(n, settings.window);
    Finder finder(in, 4 * static_cast<int64_t>(window));

    // The first four bytes always go out as literals, so the scan starts behind them with four
    // pending.
    int32_t pos = 4, pending = 4;
    while (pos < n) {
        const int32_t remain = n - pos;
        const uint8_t c = in[pos];
        // A run stops at 66 bytes, so run - 3 is at most 63 and stays below 0x40, where the
        // literal controls begin.
        int32_t run = 0;
        while (run < std::min(66, remain) && in[pos + run] == c) ++run;
        int32_t copy_length = 0, copy_distance = 0;
        if (run < 3 && remain >= 4) std::tie(copy_length, copy_distance) = finder.search(pos, remain);
        const bool literal = run < 3 && copy_length == 0;

        if ((!literal && pending > 0) || pending == 16383 || pos == n - 1) {
            if (pos == n - 1) {
                ++pending;
                // The last byte joins the pending ones here. If they were already 16383, one token
                // cannot hold them all, so the last byte gets its own.
                if (pending == 16384) {
                    put_literals(out, &in[pos - 16383], 16383);
                    put_literals(out, &in[pos], 1);
                } else {
                    put_literals(out, &in[pos + 1 - pending], pending);
                }
            } else {
                put_literals(out, &in[pos - pending], pending);
            }
            pending = 0;
        }

        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run - 3));
            out.push_back(c);
            pos += run;
        } else if (copy_length) {
            const int32_t m = copy_length, t = copy_distance;
            uint8_t control = 0xC0;
            if (t - 4 >= 65536) control += 0x20;
            // The length less 3 is at least 1, so five zero low bits are free to announce a
            // two-byte length. Length 10 at distance 20 gives 0xC7, 0x10, 0x00.
            if (m - 3 < 32) {
                out.push_back(static_cast<uint8_t>(control + m - 3));
            } else {
                out.push_back(control);
                out.push_back(static_cast<uint8_t>(m - 3));
                out.push_back(static_cast<uint8_t>((m - 3) >> 8));
            }
            out.push_back(static_cast<uint8_t>(t - 4));
            out.push_back(static_cast<uint8_t>((t - 4) >> 8));
            if (control & 0x20) out.push_back(static_cast<uint8_t>((t - 4) >> 16));
            // The search entered only pos itself; this adds the positions inside the copy. Near
            // the end of the input they are left out.
            if (settings.thorough && pos + m <= n - 32)
                for (int32_t p = pos + 1; p <= pos + m - 1; ++p) finder.record(p);
            pos += m;
        } else {
            ++pending;
            ++pos;
        }
    }
    return out;
}

}  // namespace encoder_reference
