// The match finder's building blocks against plain standard containers under
// random operations: the key table and the record table (any slot count,
// erasing by shifting back across the end of the table, growth; the key
// table's shrinking), the
// position lists (inline, moved to the heap, grown, cut at the front, with
// the owner's spare word and tag) and the recency ring (compacted in order,
// grown).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <random>
#include <unordered_map>

#include "codec/encoder_key_table.h"
#include "codec/encoder_position_blocks.h"
#include "codec/encoder_position_list.h"
#include "codec/encoder_recency_ring.h"
#include "codec/encoder_record_table.h"

namespace {
using crw::encoder_internal::KeyTable;
using crw::encoder_internal::PositionBlocks;
using crw::encoder_internal::PositionList;
using crw::encoder_internal::RecencyRing;
using crw::encoder_internal::Record;
using crw::encoder_internal::RecordTable;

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

TEST(EncoderKeyTable, GivesBackItsRoomWhenEmptiedAndKeepsTheRest) {
    constexpr uint32_t kExpected = 16;
    constexpr uint32_t kBurst = 20000;
    KeyTable<uint64_t> table(kExpected);
    const size_t first = table.memory_bytes();
    auto key_of = [](uint32_t i) { return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull; };
    for (uint32_t i = 0; i < kBurst; ++i) table.find_or_insert(key_of(i), [&] { return static_cast<int32_t>(i); });
    const size_t grown = table.memory_bytes();
    ASSERT_GT(grown, 100 * first);
    // Keeps every 64th key: the table shrinks around them.
    for (uint32_t i = 0; i < kBurst; ++i)
        if (i % 64) table.erase(key_of(i));
    EXPECT_LT(table.memory_bytes(), grown / 8);
    for (uint32_t i = 0; i < kBurst; ++i)
        ASSERT_EQ(table.find(key_of(i)), i % 64 ? KeyTable<uint64_t>::kEmpty : static_cast<int32_t>(i)) << i;
    table.clear();
    EXPECT_EQ(table.memory_bytes(), first);
    EXPECT_EQ(table.find(key_of(0)), KeyTable<uint64_t>::kEmpty);
}

TEST(EncoderPositionList, AgreesWithADequeAcrossInlineHeapAndCuts) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        PositionBlocks blocks;
        PositionList list;
        list.init();
        std::deque<int32_t> model;
        int32_t next = round;
        bool spare_set = false;
        const uint32_t tag = 1 + static_cast<uint32_t>(round) % PositionList::kLargestTag;
        list.set_tag(tag);
        for (int step = 0; step < 300; ++step) {
            if (random() % 4 != 0 || model.empty()) {
                list.append(next, blocks);
                model.push_back(next);
                next += 1 + static_cast<int32_t>(random() % 5);
            } else {
                const int32_t cut = 1 + static_cast<int32_t>(random() % model.size());
                list.drop_oldest(cut);
                model.erase(model.begin(), model.begin() + cut);
            }
            if (list.on_heap() && !spare_set && random() % 8 == 0) {
                list.set_spare(round);
                spare_set = true;
            }
            ASSERT_EQ(list.size(), static_cast<int32_t>(model.size())) << "round " << round << " step " << step;
            for (int32_t i = 0; i < list.size(); ++i) ASSERT_EQ(list.data()[i], model[i]);
            ASSERT_EQ(list.spare(), spare_set ? round : PositionList::kNoSpare);
            ASSERT_EQ(list.tag(), tag);
        }
        list.release(blocks);
        EXPECT_EQ(list.size(), 0);
    }
}

// A list whose block holds more room than the list's own words can tell
// (past 65,535 positions) appends past what they told, and keeps its
// positions and spare value through cuts and the block's compactions.
TEST(EncoderPositionList, AppendsPastTheRoomItsWordsTell) {
    PositionBlocks blocks;
    PositionList list;
    list.init();
    std::deque<int32_t> model;
    int32_t next = 0;
    for (; next < 3; ++next) {
        list.append(next, blocks);
        model.push_back(next);
    }
    list.set_spare(12345);
    std::mt19937 random(11);
    size_t largest = 0;
    for (int step = 0; step < 600000; ++step) {
        int32_t cut = 0;
        // A few from the front now and then, and three quarters now and
        // then, so that the block is compacted as well as grown.
        if (step == 250000 || step == 450000) cut = static_cast<int32_t>(model.size() * 3 / 4);
        else if (random() % 64 == 0 && model.size() > 32) cut = static_cast<int32_t>(1 + random() % 32);
        if (cut) {
            list.drop_oldest(cut);
            model.erase(model.begin(), model.begin() + cut);
        } else {
            list.append(next, blocks);
            model.push_back(next++);
        }
        ASSERT_EQ(list.size(), static_cast<int32_t>(model.size())) << "step " << step;
        ASSERT_EQ(list.oldest(), model.front()) << "step " << step;
        ASSERT_EQ(list.data()[list.size() - 1], model.back()) << "step " << step;
        largest = std::max(largest, model.size());
    }
    // The block grew past twice the room the words tell.
    EXPECT_GT(largest, 140000u);
    for (int32_t i = 0; i < list.size(); ++i) ASSERT_EQ(list.data()[i], model[i]) << i;
    EXPECT_EQ(list.spare(), 12345);
    EXPECT_TRUE(list.has_spare());
    list.release(blocks);
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.has_spare());
}

// Many lists at once from one block pool, growing past the pooled sizes,
// cut, freed and made again, so that freed blocks are handed out anew:
// each keeps exactly its own positions.
TEST(EncoderPositionBlocks, ListsFromOnePoolKeepTheirOwnPositions) {
    PositionBlocks pool;
    std::mt19937 random(3);
    constexpr int kLists = 64;
    PositionList lists[kLists];
    std::deque<int32_t> models[kLists];
    for (auto& list : lists) list.init();
    int32_t next = 0;
    bool grew_past_the_pool = false;
    for (int step = 0; step < 100000; ++step) {
        const int i = static_cast<int>(random() % kLists);
        const uint32_t action = random() % 512;
        if (action == 0) {
            lists[i].release(pool);
            models[i].clear();
        } else if (action < 4 && !models[i].empty()) {
            const int32_t cut = 1 + static_cast<int32_t>(random() % models[i].size());
            lists[i].drop_oldest(cut);
            models[i].erase(models[i].begin(), models[i].begin() + cut);
        } else {
            lists[i].append(next, pool);
            models[i].push_back(next++);
        }
        ASSERT_EQ(lists[i].size(), static_cast<int32_t>(models[i].size())) << "step " << step;
        grew_past_the_pool = grew_past_the_pool || lists[i].size() > 255;
    }
    for (int i = 0; i < kLists; ++i) {
        ASSERT_EQ(lists[i].size(), static_cast<int32_t>(models[i].size()));
        for (int32_t k = 0; k < lists[i].size(); ++k) ASSERT_EQ(lists[i].data()[k], models[i][k]);
        lists[i].release(pool);
    }
    EXPECT_TRUE(grew_past_the_pool);
    EXPECT_GT(pool.memory_bytes(), 0u);
}

// Only the block sizes of the pool's classes come from slabs, and a freed
// block goes back to its own size: a block of the next size up never reuses it.
TEST(EncoderPositionBlocks, ServesItsClassSizesFromSlabsAndNoOthers) {
    const size_t class_sizes[] = {10, 18, 34, 66, 130, 258};
    for (size_t words = 1; words <= 600; ++words) {
        PositionBlocks pool;
        int32_t* block = pool.allocate(words);
        block[words - 1] = 7;
        bool served = false;
        for (size_t size : class_sizes) served = served || size == words;
        EXPECT_EQ(pool.memory_bytes() > 0, served) << words << " words";
        pool.release(block, words);
    }
    PositionBlocks pool;
    for (size_t c = 0; c + 1 < std::size(class_sizes); ++c) {
        int32_t* small = pool.allocate(class_sizes[c]);
        pool.release(small, class_sizes[c]);
        int32_t* larger = pool.allocate(class_sizes[c + 1]);
        EXPECT_NE(larger, small) << class_sizes[c + 1] << " words";
        EXPECT_EQ(pool.allocate(class_sizes[c]), small) << class_sizes[c] << " words";
        pool.release(larger, class_sizes[c + 1]);
        pool.release(small, class_sizes[c]);
    }
}

// A stale entry only lowers the count; the last one erases the record and
// gives back how many positions it held.
TEST(EncoderRecordTable, TakingInlineEntriesErasesTheRecordWithItsLast) {
    PositionBlocks blocks;
    RecordTable table(100, blocks);
    bool created = false;
    const uint32_t key = 0x12345678u;
    int32_t index = table.find_or_insert(key, created);
    ASSERT_TRUE(created);
    table[index].positions.append(5, blocks);
    table[index].positions.append(9, blocks);
    table[index].set_ring_entries(3);
    ASSERT_TRUE(table.ends_run(index));
    EXPECT_EQ(table.take_entry_inline(index), 0);
    EXPECT_EQ(table.take_entry_inline(index), 0);
    ASSERT_EQ(table.find(key), index);
    EXPECT_EQ(table[index].ring_entries(), 1u);
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.take_entry_inline(index), 2);
    EXPECT_EQ(table.find(key), RecordTable::kAbsent);
    EXPECT_EQ(table.count(), 0);
    index = table.find_or_insert(key, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(table[index].positions.size(), 0);
    EXPECT_EQ(table[index].ring_entries(), 1u);
}

// Each record holds its key as its one position, so that a record moved by
// an erase or a growth is still seen whole.
TEST(EncoderRecordTable, AgreesWithASetUnderRandomInsertsAndErases) {
    const uint32_t sizes[][2] = {{3, 12}, {10, 14}, {37, 40}, {100, 1000}, {1000, 700}, {5, 5000}};
    std::mt19937 random(11);
    for (const auto& [expected, key_range] : sizes) {
        SCOPED_TRACE(testing::Message() << "expected " << expected << ", keys " << key_range);
        PositionBlocks blocks;
        RecordTable table(expected, blocks);
        std::unordered_map<uint32_t, bool> model;
        for (int step = 0; step < 20000; ++step) {
            const uint32_t key = static_cast<uint32_t>(random() % key_range) * 0x01010101u;
            const bool present = model.count(key) != 0;
            if (random() % 3 == 0) {
                const int32_t index = table.find(key);
                ASSERT_EQ(index != RecordTable::kAbsent, present) << "step " << step;
                if (present) {
                    table[index].positions.release(blocks);
                    table.erase(index);
                    model.erase(key);
                }
            } else {
                bool created = false;
                const int32_t index = table.find_or_insert(key, created);
                ASSERT_EQ(created, !present) << "step " << step;
                Record& r = table[index];
                if (created) {
                    ASSERT_EQ(r.ring_entries(), 1u);
                    r.positions.append(static_cast<int32_t>(key), blocks);
                    model[key] = true;
                }
                ASSERT_EQ(r.key, key);
                ASSERT_EQ(r.positions.size(), 1);
                ASSERT_EQ(r.positions.oldest(), static_cast<int32_t>(key));
            }
            ASSERT_EQ(table.count(), static_cast<int32_t>(model.size()));
        }
        for (const auto& [key, unused] : model) {
            const int32_t index = table.find(key);
            ASSERT_NE(index, RecordTable::kAbsent);
            ASSERT_EQ(table[index].positions.oldest(), static_cast<int32_t>(key));
        }
    }
}

TEST(EncoderRecencyRing, CompactionKeepsTheChosenEntriesInOrderAndGrows) {
    std::mt19937 random(5);
    RecencyRing ring;
    std::deque<uint32_t> model;
    uint32_t next_key = 0;
    for (int step = 0; step < 200000; ++step) {
        if (ring.full()) {
            std::deque<uint32_t> kept;
            uint32_t expected_stamp = ring.oldest_stamp();
            ring.compact(
                [&](uint32_t key, uint32_t stamp) {
                    EXPECT_EQ(stamp, expected_stamp++);
                    if (key % 3 == 0) return false;
                    kept.push_back(key);
                    return true;
                },
                [](uint32_t) {});
            model = kept;
            ASSERT_FALSE(ring.full());
            ASSERT_EQ(ring.size(), static_cast<uint32_t>(model.size()));
        }
        // More pushes than pops: the ring fills and grows now and then.
        if (random() % 8 < 5 || model.empty()) {
            ASSERT_EQ(ring.next_stamp(), ring.oldest_stamp() + ring.size());
            ring.push(next_key);
            model.push_back(next_key++);
            ASSERT_EQ(ring.newest(), model.back());
        } else {
            if (model.size() > 3) {
                ASSERT_EQ(ring.after_oldest(3), model[3]);
            }
            ASSERT_EQ(ring.pop_oldest(), model.front());
            model.pop_front();
        }
        ASSERT_EQ(ring.size(), static_cast<uint32_t>(model.size())) << "step " << step;
    }
    EXPECT_GT(ring.memory_bytes(), 4096 * sizeof(uint32_t));
}

}  // namespace
