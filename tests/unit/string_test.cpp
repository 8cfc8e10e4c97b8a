/*
 * Pins down the String class and the size formatter through exact results: buffer growth,
 * searching, replacing, comparing, trimming, number conversion, formatting and concatenation. The
 * String tests share a fixture that makes fatal errors throw, so that a broken length limit can be
 * caught and its message read. Texts holding zero bytes are compared by length and memcmp, because
 * C string checks would stop at the first zero.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/format_size.h"
#include "core/string.h"

using crw::String;
using crw::TrimSide;

namespace {
// The mode is set before each test and not put back afterwards, so it outlasts the fixture.
class ThrowOnFatal : public ::testing::Test {
protected:
    void SetUp() override { crw::set_fatal_mode(crw::FatalMode::Throw); }
};
using StringTest = ThrowOnFatal;
}  // namespace

// A new buffer gets the length plus 25 bytes: 100 gives 125, and 125 gives 150. Length 124 still
// fits in 125 because one byte is left for the terminating zero; length 125 leaves none. Going
// from 1000 to 10 is a drop large enough to reallocate, to 10 + 25 = 35.
TEST_F(StringTest, GrowthRuleKeepsOrReallocatesCapacity) {
    String s;
    EXPECT_FALSE(s.has_buffer());
    s.set_length(100);
    EXPECT_EQ(s.capacity(), 125);
    s.set_length(10);
    EXPECT_EQ(s.capacity(), 125) << "shrinking by less than 512 keeps the buffer";
    s.set_length(124);
    EXPECT_EQ(s.capacity(), 125);
    s.set_length(125);
    EXPECT_EQ(s.capacity(), 150) << "reaching the capacity reallocates";

    String big;
    big.set_length(1000);
    EXPECT_EQ(big.capacity(), 1025);
    big.set_length(10);
    EXPECT_EQ(big.capacity(), 35);
    EXPECT_EQ(big.c_str()[10], '\0');
}

TEST_F(StringTest, LengthAboveLimitIsInternalError) {
    String s;
    try {
        s.set_length(String::kMaxLength + 1);
        FAIL() << "no fatal error";
    } catch (const crw::FatalErrorException& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(e.what()).rfind("Core32 ", 0), 0u) << e.what();
    }
}

// Whole-word matching treats the underscore and digits as parts of a word: in "my_var var" the hit
// at 3 is passed over for the one at 7, and in "var1 var" the hit at 0 for the one at 5. An empty
// needle is never found.
TEST_F(StringTest, FindHonoursCaseAndWholeWord) {
    struct Case {
        const char* text;
        const char* needle;
        int start;
        bool case_sensitive;
        bool whole_word;
        int expected;
    } cases[] = {
        {"Hello World", "world", 0, false, false, 6},
        {"Hello World", "world", 0, true, false, -1},
        {"abcabc", "abc", 1, true, false, 3},
        {"my_var var", "var", 0, true, true, 7},
        {"var1 var", "var", 0, true, true, 5},
        {"var", "var", 0, true, true, 0},
        {"anything", "", 0, true, false, -1},
        {"ab", "abc", 0, true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.text).find(c.needle, c.start, c.case_sensitive, c.whole_word), c.expected)
            << c.text << " / " << c.needle;
}

TEST_F(StringTest, ReplaceScansPastEachReplacement) {
    String a("Install <product> into <PRODUCT>");
    EXPECT_EQ(a.replace("<product>", "Acme", false), 2);
    EXPECT_STREQ(a.c_str(), "Install Acme into Acme");

    String b("Install <product> into <PRODUCT>");
    EXPECT_EQ(b.replace("<product>", "Acme", true), 1);
    EXPECT_STREQ(b.c_str(), "Install Acme into <PRODUCT>");

    // Scanning resumes after the inserted text; otherwise each "aa" would offer a new "a" and the
    // replacement would never end.
    String c("aXa");
    EXPECT_EQ(c.replace("a", "aa"), 2) << "a replacement containing the needle is not rescanned";
    EXPECT_STREQ(c.c_str(), "aaXaa");

    String d("xxxx");
    EXPECT_EQ(d.remove_all("x", 3), 3);
    EXPECT_STREQ(d.c_str(), "x");
}

TEST_F(StringTest, ComparisonsFollowTheirRules) {
    EXPECT_TRUE(String("abc").equals("ABC", false));
    EXPECT_FALSE(String("abc").equals("abcd")) << "the terminating zero is compared";
    EXPECT_TRUE(String("abc").equals("abcd", true, 3));
    EXPECT_TRUE(String("Hello").starts_with("He"));
    EXPECT_FALSE(String("Hello").starts_with("he"));
    String p("HKEY_USERS\\x");
    EXPECT_TRUE(p.remove_prefix("hkey_users\\"));
    EXPECT_STREQ(p.c_str(), "x");
    // The result is the index of the first difference, with -1 for equal texts, so it cannot be
    // read like strcmp. "ab" and "abc" differ at 2, where the terminating zero meets 'c'.
    EXPECT_EQ(String("abc").compare("abc"), -1);
    EXPECT_EQ(String("abc").compare("abd"), 2);
    EXPECT_EQ(String("ab").compare("abc"), 2);
    EXPECT_EQ(String("ABC").compare("abc", false), -1);
}

TEST_F(StringTest, TrimAndBlank) {
    String s(" \t");
    EXPECT_TRUE(s.is_blank());
    s.trim();
    EXPECT_EQ(s.length(), 0);
    String t("\r\n text \t");
    t.trim(TrimSide::Left);
    EXPECT_STREQ(t.c_str(), "text \t");
    t.trim(TrimSide::Right);
    EXPECT_STREQ(t.c_str(), "text");
    EXPECT_TRUE(String("").is_blank());
    EXPECT_FALSE(String(" x ").is_blank());
}

TEST_F(StringTest, NumbersToAndFromText) {
    EXPECT_STREQ(String::from_double(2.5).c_str(), "2.5");
    EXPECT_STREQ(String::from_double(3.0).c_str(), "3");
    // 1.25 is exact in binary, so this is a true tie, and it goes to the even digit 2 rather than
    // up to 1.3.
    EXPECT_STREQ(String::from_double(1.25, 1).c_str(), "1.2");
    EXPECT_STREQ(String::from_int(-42).c_str(), "-42");
    EXPECT_EQ(String("+17abc").to_int(), 17);
    EXPECT_EQ(String("-5").to_int(), -5);
    EXPECT_EQ(String("x1").to_int(), 0);
}

// The full text would be 40,004 characters. The cut at 32,767 falls inside the padding, so the
// last character is 'x' and nothing of "tail" remains.
TEST_F(StringTest, FormatIsCutAtItsWorkingBuffer) {
    String pad;
    pad.set_length(40000);
    memset(pad.data(), 'x', 40000);
    String out = String::format("%s%s", pad.c_str(), "tail");
    EXPECT_EQ(out.length(), 32767);
    EXPECT_EQ(out.c_str()[32766], 'x');
}

TEST_F(StringTest, BytesWithZerosSurviveCopies) {
    // The explicit length keeps the bytes after the zero. In such literals a digit from 0 to 7
    // must not follow \0 directly, since it would join the escape.
    String s("a\0b", 3);
    String copy = s;
    copy.append(copy);  // appending itself
    ASSERT_EQ(copy.length(), 6);
    EXPECT_EQ(memcmp(copy.data(), "a\0ba\0b", 6), 0);
}

// Units change at exact powers of 1024: 1023 stays in bytes, and 1536 / 1024 gives 1.50 KB. Plain
// byte counts carry no decimals, and negative sizes are shown as bytes.
TEST(FormatSize, Boundaries) {
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {1023, "1023 bytes"},       {1024, "1.00 KB"},         {1, "1 bytes"},
        {1073741824, "1.00 GB"},    {1048576, "1.00 MB"},      {-5, "-5 bytes"},
        {1099511627776LL, "1.00 TB"}, {1536, "1.50 KB"},
    };
    for (const Case& c : cases) EXPECT_STREQ(crw::format_size(c.bytes).c_str(), c.text) << c.bytes;
}

TEST_F(StringTest, ConcatenationsKeepEveryByteInOrder) {
    const String a("a\0b", 3);
    const String c("c");
    // std::move only casts, so in the last case both operands are this one object, and its bytes
    // must stay readable while it grows from "xy" to "xyxy".
    String self("xy");
    const struct {
        String result;
        const char* bytes;
        int32_t length;
    } cases[] = {
        {a + c, "a\0bc", 4},
        {a + "d", "a\0bd", 4},
        {"d" + a, "da\0b", 4},
        {String("[") + a + "]" + c + "", "[a\0b]c", 6},
        {"" + c + "", "c", 1},
        {std::move(self) + self, "xyxy", 4},  // a temporary grown by itself
    };
    for (const auto& t : cases) {
        ASSERT_EQ(t.result.length(), t.length) << t.bytes;
        EXPECT_EQ(memcmp(t.result.data(), t.bytes, static_cast<size_t>(t.length)), 0) << t.bytes;
    }
    EXPECT_EQ(a.length(), 3) << "the operands stay as they were";
    EXPECT_TRUE(c == "c");
    EXPECT_TRUE(c != "C");
}
