// The match finder's building blocks against plain standard containers under
// random operations: the key table (any slot count, erasing by shifting back
// across the end of the table, growth) and the position lists (inline, moved
// to the heap, grown, cut at the front, with the owner's spare word).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "codec/encoder_block_pool.h"
#include "codec/encoder_key_table.h"
#include "codec/encoder_position_list.h"

namespace {
using crw::encoder_internal::KeyTable;
using crw::encoder_internal::BlockPool;
using crw::encoder_internal::PositionList;

template <class Key>
void check_table_against_map(uint32_t expected, uint32_t key_range, Key key_scale, uint32_t seed) {
    KeyTable<Key> table(expected);
    std::unordered_map<Key, int32_t> model;
    std::mt19937 random(seed);
    int32_t next_index = 0;
    for (int step = 0; step < 20000; ++step) {
        const Key key = static_cast<Key>(random() % key_range) * key_scale;
        const auto found = model.find(key);
        switch (random() % 3) {
            case 0: {  // find or insert
                bool made = false;
                const int32_t index = table.find_or_insert(key, [&] {
                    made = true;
                    return next_index;
                });
                ASSERT_EQ(made, found == model.end()) << "step " << step;
                if (made) model[key] = next_index++;
                ASSERT_EQ(index, model[key]) << "step " << step;
                break;
            }
            case 1:  // erase when present
                if (found != model.end()) {
                    table.erase(key);
                    model.erase(found);
                }
                break;
            default:
                ASSERT_EQ(table.find(key), found == model.end() ? KeyTable<Key>::kEmpty : found->second)
                    << "step " << step;
        }
    }
    for (const auto& [key, index] : model) ASSERT_EQ(table.find(key), index);
}

TEST(EncoderKeyTable, AgreesWithAMapUnderRandomInsertsAndErases) {
    struct Case {
        uint32_t expected;   // what the table is first sized for
        uint32_t key_range;  // few keys: long runs that wrap; many: growth
    };
    const Case cases[] = {{3, 12}, {10, 14}, {37, 40}, {100, 1000}, {1000, 700}, {5, 5000}};
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected << ", keys " << c.key_range);
        check_table_against_map<uint32_t>(c.expected, c.key_range, 1, seed++);
        check_table_against_map<uint64_t>(c.expected, c.key_range, 0x100000001ull, seed++);
    }
}

// Several lists share one block pool, so that a block one list gives back
// is taken by another: a block handed out twice, or sized wrongly for its
// class, shows as a list that no longer agrees with its model. Long rounds
// grow lists past the pooled sizes into blocks from the heap.
TEST(EncoderPositionList, AgreesWithADequeAcrossInlineHeapAndCuts) {
    struct Case {
        int rounds;
        int steps;
        uint32_t cut_one_in;  // one step in so many cuts the front
    };
    const Case cases[] = {{200, 300, 4}, {6, 6000, 40}};
    constexpr int kLists = 4;
    std::mt19937 random(7);
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            BlockPool pool;
            PositionList lists[kLists];
            std::deque<int32_t> models[kLists];
            bool spare_set[kLists] = {};
            int32_t next[kLists];
            for (int k = 0; k < kLists; ++k) {
                lists[k].init();
                next[k] = round + k;
            }
            for (int step = 0; step < c.steps; ++step) {
                const int k = static_cast<int>(random() % kLists);
                PositionList& list = lists[k];
                std::deque<int32_t>& model = models[k];
                if (random() % c.cut_one_in != 0 || model.empty()) {
                    list.append(next[k], pool);
                    model.push_back(next[k]);
                    next[k] += 1 + static_cast<int32_t>(random() % 5);
                } else if (random() % 16 == 0) {
                    list.release(pool);
                    list.init();
                    model.clear();
                    spare_set[k] = false;
                } else {
                    const int32_t cut = 1 + static_cast<int32_t>(random() % model.size());
                    list.drop_oldest(cut);
                    model.erase(model.begin(), model.begin() + cut);
                }
                if (list.on_heap() && !spare_set[k] && random() % 8 == 0) {
                    list.set_spare(round + k);
                    spare_set[k] = true;
                }
                for (int j = 0; j < kLists; ++j) {
                    ASSERT_EQ(lists[j].size(), static_cast<int32_t>(models[j].size()))
                        << "round " << round << " step " << step << " list " << j;
                    for (int32_t i = 0; i < lists[j].size(); ++i) ASSERT_EQ(lists[j].data()[i], models[j][i]);
                    ASSERT_EQ(lists[j].spare(), spare_set[j] && lists[j].on_heap() ? round + j
                                                                                   : PositionList::kNoSpare);
                }
            }
            for (PositionList& list : lists) {
                list.release(pool);
                EXPECT_EQ(list.size(), 0);
            }
        }
    }
}

// Blocks from one pool never overlap while held, whatever their sizes, and
// blocks given back are handed out again.
TEST(EncoderBlockPool, HeldBlocksNeverOverlapAndFreedOnesAreReused) {
    BlockPool pool;
    struct Held {
        int32_t* block;
        int block_class;
    };
    std::vector<Held> held;
    std::mt19937 random(11);
    int reused = 0;
    std::vector<int32_t*> released;
    for (int step = 0; step < 20000; ++step) {
        if (held.empty() || random() % 3 != 0) {
            const int block_class = static_cast<int>(random() % (BlockPool::kPooledClasses + 2));
            int32_t* block = pool.allocate(block_class);
            for (int32_t* r : released) reused += r == block;
            const size_t words = BlockPool::class_words(block_class);
            for (size_t w = 0; w < words; ++w) block[w] = static_cast<int32_t>(held.size());
            held.push_back({block, block_class});
        } else {
            const size_t i = random() % held.size();
            const Held h = held[i];
            const size_t words = BlockPool::class_words(h.block_class);
            for (size_t w = 0; w < words; ++w) ASSERT_EQ(h.block[w], static_cast<int32_t>(i)) << "step " << step;
            held[i] = held.back();
            held.pop_back();
            if (i < held.size()) {
                const size_t moved = BlockPool::class_words(held[i].block_class);
                for (size_t w = 0; w < moved; ++w) held[i].block[w] = static_cast<int32_t>(i);
            }
            pool.release(h.block, h.block_class);
            if (released.size() < 64) released.push_back(h.block);
        }
    }
    for (size_t i = 0; i < held.size(); ++i)
        for (size_t w = 0; w < BlockPool::class_words(held[i].block_class); ++w)
            ASSERT_EQ(held[i].block[w], static_cast<int32_t>(i));
    for (const Held& h : held) pool.release(h.block, h.block_class);
    EXPECT_GT(reused, 0);
}

}  // namespace
