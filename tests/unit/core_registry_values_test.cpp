// Decoding of registry value data: sizes, types and damaged texts.
#include <gtest/gtest.h>

#include "core/registry_values.h"

namespace crw {
namespace {

TEST(RegistryValues, Numbers) {
    int32_t value = 77;
    // The bytes are read lowest first, giving 0x80000201, which is negative as a signed number.
    // The explicit length is needed because the data contains a zero byte.
    EXPECT_TRUE(decode_number(kRegTypeNumber, String("\x01\x02\x00\x80", 4), value));
    EXPECT_EQ(value, static_cast<int32_t>(0x80000201u));
    struct Case {
        uint32_t type;
        String data;
    };
    // A number needs exactly four bytes; shorter or longer data is refused, not padded or cut, and
    // four bytes of the wrong type do not help.
    const Case refused[] = {
        {kRegTypeBinary, String("\x01\x02", 2)},  // a 2-byte value is not a number
        {kRegTypeNumber, String("\x01\x02\x03", 3)},
        {kRegTypeBinary, String("\x01\x02\x03\x04\x05", 5)},
        {11, String("\x01\x02\x03\x04", 4)},      // REG_QWORD is not read
        {kRegTypeNumber, String()},
    };
    for (const Case& c : refused) EXPECT_FALSE(decode_number(c.type, c.data, value)) << c.type;
}

TEST(RegistryValues, Texts) {
    struct Case {
        uint32_t type;
        String data;
        const char* expected;
    };
    // One terminating zero is removed if present and not required. Expandable text comes back with
    // its percent signs, not expanded.
    const Case cases[] = {
        {kRegTypeText, String("abc\0", 4), "abc"},
        {kRegTypeText, String("abc", 3), "abc"},  // no terminating zero
        {kRegTypeExpandText, String("%X%\0", 4), "%X%"},
        {kRegTypeText, String(), ""},
    };
    for (const Case& c : cases) {
        String text;
        EXPECT_TRUE(decode_text(c.type, c.data, text));
        EXPECT_STREQ(text.c_str(), c.expected);
    }
    String multi;
    EXPECT_TRUE(decode_text(kRegTypeMultiText, String("a\0b\0\0", 5), multi));
    // Only the last of the two closing zeros is dropped, which leaves a, zero, b, zero. The length
    // is compared because a C string comparison would stop after the a.
    EXPECT_EQ(multi.length(), 4);
    String ignored;
    EXPECT_FALSE(decode_text(0, String("a", 1), ignored));
}

TEST(RegistryValues, PointsAndRectangles) {
    struct Case {
        const char* text;
        bool ok;
        RegPoint point;
    };
    // Each coordinate must fit a signed 32-bit number: 2147483647 is accepted, while one more is
    // refused and does not wrap. A space after the comma is allowed, but a missing or extra number
    // is not.
    const Case cases[] = {
        {"10,20", true, {10, 20}},       {"-5, 7", true, {-5, 7}},
        {"2147483647,-2147483648", true, {2147483647, static_cast<int32_t>(0x80000000u)}},
        {"2147483648,0", false, {}},     {"1", false, {}},
        {"1,2,3", false, {}},            {",", false, {}},
        {"a,b", false, {}},              {"", false, {}},
    };
    for (const Case& c : cases) {
        // No row expects 99,99, so an accepted row passes only if decode_point really wrote the
        // result.
        RegPoint point{99, 99};
        String data(c.text);
        data.append_char('\0');
        EXPECT_EQ(decode_point(kRegTypeText, data, point), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(point, c.point) << c.text;
        }
    }
    RegRect rect;
    EXPECT_TRUE(decode_rect(kRegTypeText, encode_rect({1, 2, 3, 4}), rect));
    EXPECT_EQ(rect, (RegRect{1, 2, 3, 4}));
    EXPECT_FALSE(decode_rect(kRegTypeText, "1,2,3", rect));
    // The empty rectangle has its left edge at the largest value and its bottom at the smallest,
    // so a minimum or maximum taken with a real coordinate gives that coordinate.
    EXPECT_EQ(empty_rect().left, 0x7FFFFFFF);
    EXPECT_EQ(empty_rect().bottom, static_cast<int32_t>(0x80000000u));
    EXPECT_STREQ(encode_point({3, -4}).c_str(), "3,-4");
}

TEST(RegistryValues, Doubles) {
    double value = 0;
    double stored = 2.75;
    // Binary data is the eight bytes of the double as they lie in memory; the four-byte case below
    // is refused.
    EXPECT_TRUE(decode_double(kRegTypeBinary, String(reinterpret_cast<const char*>(&stored), 8), value));
    EXPECT_EQ(value, 2.75);
    EXPECT_TRUE(decode_double(kRegTypeText, String("1.5\0", 4), value));
    EXPECT_EQ(value, 1.5);
    // The whole text has to be a number, so a trailing letter fails.
    EXPECT_FALSE(decode_double(kRegTypeText, String("1.5x", 4), value));
    // Digits after an embedded zero must not be ignored. The literal is split because "\05" would
    // be read as a single octal escape.
    EXPECT_FALSE(decode_double(kRegTypeText, String("1\0" "5", 3), value));
    EXPECT_FALSE(decode_double(kRegTypeBinary, String("1234", 4), value));
}

}  // namespace
}  // namespace crw
