// The match finder's building blocks against plain standard containers under
// random operations: the key table (any slot count, erasing by shifting back
// across the end of the table, growth) and the position lists (inline, moved
// to the heap, grown, cut at the front, with the owner's spare word).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>

#include "codec/encoder_key_table.h"
#include "codec/encoder_position_list.h"

namespace {
using crw::encoder_internal::KeyTable;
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

TEST(EncoderPositionList, AgreesWithADequeAcrossInlineHeapAndCuts) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        PositionList list;
        list.init();
        std::deque<int32_t> model;
        int32_t next = round;
        bool spare_set = false;
        for (int step = 0; step < 300; ++step) {
            if (random() % 4 != 0 || model.empty()) {
                list.append(next);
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
        }
        list.release();
        EXPECT_EQ(list.size(), 0);
    }
}

}  // namespace
