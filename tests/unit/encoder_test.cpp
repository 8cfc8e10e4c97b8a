/*
 * Checks the encoder by its exact output bytes, and also its settings, its progress reports and
 * its string form. Most tests go through pack(), which calls compress_buffer and checks the rule
 * for its arguments on the way: replaced on success, untouched on refusal. The compression level
 * is shared by the whole process. The Encoder fixture therefore sets it before each of its tests,
 * and the plain tests that change it put 0.1 back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/encoder_stream_check.h"
#include "core/memory.h"
#include "encoder_samples.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Packs with compress_buffer; empty when refused (then the arguments must be
// untouched).
Bytes pack(const Bytes& input, const crw::CompressionProgress& progress = {}) {
    // The cast only fits the parameter type. The vector still owns this memory, so compress_buffer
    // must neither write to it nor free it.
    char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(input.data()));
    char* const original = data;
    int32_t length = static_cast<int32_t>(input.size());
    if (!crw::compress_buffer(&data, &length, progress)) {
        EXPECT_EQ(data, original);
        EXPECT_EQ(length, static_cast<int32_t>(input.size()));
        // An empty result can only mean refusal, because a packed stream has at least its
        // eight-byte header.
        return {};
    }
    // On success the pointer leads to a new block that belongs to the caller, who releases it with
    // checked_free.
    EXPECT_NE(data, original);
    Bytes out(data, data + length);
    crw::checked_free(data);
    return out;
}

Bytes with_header(uint32_t n, std::initializer_list<uint8_t> tokens) {
    Bytes s = {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    for (uint8_t token : tokens) s.push_back(token);  // (insert of an empty list trips a GCC 12 warning)
    return s;
}

// Gives each test the same starting level, whatever level an earlier test in the process left
// behind.
class Encoder : public ::testing::Test {
protected:
    void SetUp() override { crw::set_compression_level(0.1); }  // the initial settings
};

// In the Hello case, "o, H" at position 11 is the first key whose earlier occurrence, at position
// 4, lies outside the first four bytes. The copy stops at 7 bytes because it may not be longer
// than its distance: 0xC4 gives 4 + 3 = 7, and the field 3 gives 3 + 4 = 7. The run token 0x17
// gives 23 + 3 = 26.
TEST_F(Encoder, ExamplesByteForByte) {
    struct Case {
        const char* what;
        Bytes input;
        Bytes expected;
    } cases[] = {
        {"abcde: one literal token", bytes_of("abcde"),
         with_header(5, {0x45, 'a', 'b', 'c', 'd', 'e'})},
        {"30 a's: four literals, then a run of 26", Bytes(30, 'a'),
         with_header(30, {0x44, 'a', 'a', 'a', 'a', 0x17, 'a'})},
        {"abcd x4 + X: no copy from the first four, nearer candidate wins",
         bytes_of("abcdabcdabcdabcdX"),
         with_header(17, {0x48, 'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 0xC1, 0x00, 0x00, 0xC1,
                          0x00, 0x00, 0x41, 'X'})},
        {"Hello, Hello, Hello!", bytes_of("Hello, Hello, Hello!"),
         with_header(20, {0x4B, 'H', 'e', 'l', 'l', 'o', ',', ' ', 'H', 'e', 'l', 'l', 0xC4,
                          0x03, 0x00, 0x42, 'o', '!'})},
    };
    for (const Case& c : cases) EXPECT_EQ(pack(c.input), c.expected) << c.what;
}

TEST_F(Encoder, SixteenThousandLiteralsFillOneLongTokenAndOneShort) {
    // 16,384 bytes with no three equal bytes in a row and no repeated key.
    const Bytes input = encoder_samples::random_bytes(16384, 20261214);
    // Collects the four-byte value at each position, low byte first. The top byte is widened to
    // uint32_t before the shift, so that it doesn't go into the sign bit of an int.
    std::vector<uint32_t> keys;
    for (size_t i = 0; i + 4 <= input.size(); ++i)
        keys.push_back(input[i] | input[i + 1] << 8 | input[i + 2] << 16 | uint32_t(input[i + 3]) << 24);
    // Sorting brings equal keys together, so one pass over neighbours finds a repeat.
    std::sort(keys.begin(), keys.end());
    // A repeated key could become a copy and three equal bytes a run. Either would split the
    // literals and make the expected stream below wrong, so the input is checked first.
    ASSERT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "pick another seed";
    for (size_t i = 0; i + 2 < input.size(); ++i)
        ASSERT_FALSE(input[i] == input[i + 1] && input[i] == input[i + 2]) << "pick another seed";

    // 0xBF, 0xFF is the largest long literal: 63 + 255 * 64 = 16383. The last of the 16384 bytes
    // needs a token of its own, 0x41.
    Bytes expected = with_header(16384, {0xBF, 0xFF});
    expected.insert(expected.end(), input.begin(), input.begin() + 16383);
    expected.push_back(0x41);
    expected.push_back(input.back());
    EXPECT_EQ(pack(input), expected);
}

TEST_F(Encoder, RefusesShortInputsAndNullArguments) {
    for (int n = 0; n <= 4; ++n) {
        // An empty vector may have a null data pointer, so length 0 is tried only in the string
        // form.
        if (n > 0) {
            EXPECT_TRUE(pack(Bytes(static_cast<size_t>(n), 'q')).empty()) << n;
        }
        crw::String text(std::string(static_cast<size_t>(n), 'q').c_str());
        EXPECT_FALSE(crw::compress_string(text)) << n;
        EXPECT_EQ(text.length(), n);
    }
    // Eight bytes are long enough to pack, so each call below can be refused only for its one null
    // argument.
    char input[] = "abcdefgh";
    char* data = input;
    int32_t length = 8;
    char* null_data = nullptr;
    EXPECT_FALSE(crw::compress_buffer(nullptr, &length));
    EXPECT_FALSE(crw::compress_buffer(&null_data, &length));
    EXPECT_FALSE(crw::compress_buffer(&data, nullptr));
    EXPECT_EQ(data, input);
}

// The window is 1000 + 200000 * level with the level held between 0 and 1: 0.025 gives 6000, while
// 7.5 counts as 1 and gives 201000. The thorough search starts at exactly 0.05, which is why
// 0.0499 is in the table.
TEST(EncoderSettings, LevelsGiveWindowAndThorough) {
    struct Case {
        double level;
        int32_t window;
        bool thorough;
    } cases[] = {
        {-3.0, 1000, false}, {0.0, 1000, false},   {0.025, 6000, false}, {0.0499, 10980, false},
        {0.05, 11000, true}, {0.1, 21000, true},   {0.33, 67000, true},  {1.0, 201000, true},
        {7.5, 201000, true},
    };
    for (const Case& c : cases) {
        crw::set_compression_level(c.level);
        EXPECT_EQ(crw::compression_settings().window, c.window) << c.level;
        EXPECT_EQ(crw::compression_settings().thorough, c.thorough) << c.level;
    }
    crw::set_compression_level(0.1);
}

TEST(EncoderSettings, StylesMapToTheirLevels) {
    struct Case {
        int style;
        const char* name;
        int32_t window;  // 0: stored unpacked
        int32_t entry_limit;
        bool thorough;
    } cases[] = {
        {0, "No compression", 0, 0, false},          {1, "Very small memory", 6000, 24000, false},
        {2, "Small memory", 11000, 44000, true},     {3, "Normal", 21000, 84000, true},
        {4, "Large memory", 67000, 268000, true},    {5, "Very large memory", 201000, 804000, true},
        {6, "", 0, 0, false},                        {-1, "", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(crw::compression_style_name(c.style), c.name);
        const double level = crw::compression_level_for_style(c.style);
        // Style 0 and unknown styles give a negative level, which means don't pack. The caller has
        // to test for it, because set_compression_level would take it as 0 and set a window of
        // 1000.
        if (c.window == 0) {
            EXPECT_LT(level, 0.0) << c.style;
            continue;
        }
        crw::set_compression_level(level);
        const crw::CompressionSettings s = crw::compression_settings();
        EXPECT_EQ(s.window, c.window) << c.style;
        EXPECT_EQ(s.thorough, c.thorough) << c.style;
        // An input larger than the window leaves the window as it is, and a smaller one cuts it to
        // the input's size. The entry limit is four times the result: 100 bytes give 100 and 400.
        const crw::EffectiveWindow big = crw::effective_window(1 << 30, s);
        EXPECT_EQ(big.window, c.window);
        EXPECT_EQ(big.entry_limit, c.entry_limit);
        const crw::EffectiveWindow small = crw::effective_window(100, s);
        EXPECT_EQ(small.window, 100);
        EXPECT_EQ(small.entry_limit, 400);
    }
    crw::set_compression_level(0.1);
}

// "0123abcdefghZYXWabcdefghefgh" and then `filler` distinct bytes. The second
// abcdefgh is a copy of 8 bytes; the efgh after it is a copy of 4 bytes from
// 4 bytes back when the first copy's inner positions were recorded, and from
// 16 bytes back (the literal efgh) when they were not.
TEST(EncoderTail, InnerPositionsOfCopiesEndingInTheLast32BytesAreNotRecorded) {
    struct Case {
        const char* what;
        double level;
        int filler;
        uint8_t distance_field;
    } cases[] = {
        {"copy ends 32 bytes before the end: recorded", 0.1, 28, 0x00},
        {"copy ends 31 bytes before the end: not recorded", 0.1, 27, 0x0C},
        {"without thorough: not recorded", 0.025, 28, 0x0C},
    };
    for (const Case& c : cases) {
        // Even the level 0.025 has a window of 6000, far more than these inputs need, so only the
        // thorough flag makes the third case differ.
        crw::set_compression_level(c.level);
        Bytes input = bytes_of("0123abcdefghZYXWabcdefghefgh");
        Bytes filler;
        for (int i = 0; i < c.filler; ++i) filler.push_back(static_cast<uint8_t>(0x80 + i));
        input.insert(input.end(), filler.begin(), filler.end());

        // With 28 filler bytes the input has 56. The 8-byte copy ends at position 24, 32 before
        // the end. The following efgh is then found at position 20, distance 4, field 0x00. If the
        // inner positions are missing it is found at position 8, distance 16, field 0x0C.
        Bytes expected = with_header(static_cast<uint32_t>(input.size()), {0x50});
        expected.insert(expected.end(), input.begin(), input.begin() + 16);
        for (uint8_t b : {0xC5, 0x08, 0x00, 0xC1}) expected.push_back(b);
        expected.push_back(c.distance_field);
        expected.push_back(0x00);
        expected.push_back(static_cast<uint8_t>(0x40 + c.filler));
        expected.insert(expected.end(), filler.begin(), filler.end());
        EXPECT_EQ(pack(input), expected) << c.what;
    }
    crw::set_compression_level(0.1);
}

TEST_F(Encoder, ProgressIsReportedInStepsAndEndsAtOne) {
    const Bytes input = encoder_samples::text_like(60000, 3);
    std::vector<double> reports;
    const Bytes packed = pack(input, [&](double fraction) {
        reports.push_back(fraction);
        return false;
    });
    ASSERT_FALSE(packed.empty());
    // Four reports are the fewest for which the indexing below is valid and the loop body runs at
    // least once.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_DOUBLE_EQ(reports.front(), 0.001);
    EXPECT_DOUBLE_EQ(reports[1], 4.0 / 60000);  // the first position after the start point
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
    // The first report, 0.001, is larger than the second, so steps are measured from the second
    // one on. The last step is left out because the input may end before another 5,000 bytes are
    // done.
    for (size_t i = 2; i + 1 < reports.size(); ++i) {
        // The first position more than 5,000 bytes on; text has no long
        // tokens, so it is reached within a few bytes more.
        const double step = (reports[i] - reports[i - 1]) * 60000;
        EXPECT_GT(step, 5000.0) << i;
        EXPECT_LT(step, 5200.0) << i;
    }
    // The callback does not change what is written.
    EXPECT_EQ(packed, pack(input));
}

TEST_F(Encoder, CancellingLeavesEverythingAsItWas) {
    const Bytes input = encoder_samples::text_like(60000, 4);
    // Cancels at the first report, at the second and in the middle of the work. The count
    // afterwards shows that the callback isn't called again once it has returned true.
    for (int cancel_at : {1, 2, 7}) {
        int calls = 0;
        EXPECT_TRUE(pack(input, [&](double) { return ++calls == cancel_at; }).empty()) << cancel_at;
        EXPECT_EQ(calls, cancel_at);

        crw::String text(reinterpret_cast<const char*>(input.data()), static_cast<int32_t>(input.size()));
        calls = 0;
        EXPECT_FALSE(crw::compress_string(text, [&](double) { return ++calls == cancel_at; }));
        EXPECT_EQ(text.length(), static_cast<int32_t>(input.size()));
        EXPECT_EQ(Bytes(text.bytes(), text.bytes() + text.length()), input);
    }
    // The final report of 1.0 cannot cancel: the work is done.
    EXPECT_FALSE(pack(input, [](double f) { return f == 1.0; }).empty());
}

TEST_F(Encoder, StringFormAdoptsThePackedStream) {
    const Bytes input = encoder_samples::text_like(5000, 5);
    crw::String text(reinterpret_cast<const char*>(input.data()), static_cast<int32_t>(input.size()));
    ASSERT_TRUE(crw::compress_string(text));
    EXPECT_EQ(Bytes(text.bytes(), text.bytes() + text.length()), pack(input));
    EXPECT_EQ(text.c_str()[text.length()], 0);
    // The string may keep at most 512 spare bytes beyond the stream and its terminating zero.
    EXPECT_LE(text.capacity(), text.length() + 1 + 512);
    ASSERT_TRUE(crw::decompress_string(text));
    EXPECT_EQ(Bytes(text.bytes(), text.bytes() + text.length()), input);
}

}  // namespace
