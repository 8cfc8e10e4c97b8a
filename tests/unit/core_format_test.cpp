// Number and date formatting beyond the edge-case table: the codes of the
// date patterns, the spelled modes, the stored text forms and the limit of
// the 32,767-character working buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/date_time.h"
#include "core/number_format.h"

namespace crw {
namespace {

// Mode -1 spells the decimals digit by digit, so 2.125 ends in "One Two Five"; mode 1 writes
// hundredths, as in 75/100. Mode 2 names a simple fraction, 3.875 giving "Seven Eighths", and
// falls back to thousandths where none fits, 3.3 giving 300/1000. A whole value in mode 2 gets no
// fraction at all. Modes 3 and -2 are outside the accepted range and must give an empty text.
TEST(SpellNumber, ModesAndUnits) {
    struct Case {
        double value;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "Zero"},
        {19, 0, "Nineteen"},
        {20, 0, "Twenty"},
        {1000000, 0, "One Million"},
        {2001000, 0, "Two Million One Thousand"},
        {-42, 0, "Negative Forty Two"},
        {3.25, 2, "Three and One Fourth"},
        {3.875, 2, "Three and Seven Eighths"},
        {3.3, 2, "Three and 300/1000"},
        {7, 2, "Seven"},
        {1.5, -1, "One Point Five"},
        {2.125, -1, "Two Point One Two Five"},
        {5.75, 1, "Five and 75/100"},
        {5, 3, ""},
        {5, -2, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(spell_number(c.value, c.mode).c_str(), c.expected) << c.value << " mode " << c.mode;
}

// Infinity and NaN have no digits to spell. They are tried in different modes because the answer
// must not depend on the mode.
TEST(SpellNumber, ValuesThatAreNotFiniteGiveNothing) {
    EXPECT_TRUE(spell_number(std::numeric_limits<double>::infinity(), 0).empty());
    EXPECT_TRUE(spell_number(std::nan(""), 1).empty());
}

TEST(SpellNumber, HugeValueStaysWithinTheWorkingBuffer) {
    String text = spell_number(1e300, 0);
    // 1e300 has 301 digits, so a short or empty text would mean the value was dropped; the lower
    // bound keeps such a result from passing.
    EXPECT_GT(text.length(), 100);
    EXPECT_LE(text.length(), 32767);
}

// Only the last word takes the ordinal form: 121 keeps "One Hundred Twenty" and turns just the
// final one into "First".
TEST(OrdinalWords, NegativeAndLarge) {
    EXPECT_STREQ(ordinal_words(-3).c_str(), "Negative Third");
    EXPECT_STREQ(ordinal_words(1).c_str(), "First");
    EXPECT_STREQ(ordinal_words(30).c_str(), "Thirtieth");
    EXPECT_STREQ(ordinal_words(99).c_str(), "Ninety Ninth");
    EXPECT_STREQ(ordinal_words(121).c_str(), "One Hundred Twenty First");
}

TEST(FormatDate, EveryCode) {
    // Wednesday 5 July 2006, 14:03:09.
    DateTime value = DateTime::date_time(2006, 7, 5, 14, 3, 9);
    struct Case {
        const char* pattern;
        bool with_time;
        const char* expected;
    };
    // Weekdays are numbered from Sunday as 1, so Wednesday gives 4. Minutes use i because m is the
    // month. Characters that form no code are copied, and a lone a is one of them, since only the
    // pair ap is a code. An empty pattern and a null one both select the default short form.
    const Case cases[] = {
        {"m mm M MM", false, "7 07 Jul July"},
        {"d dd D DD", false, "5 05 5th Fifth"},
        {"y yy", false, "06 2006"},
        {"Y|YY", false, "Oh Six|Twenty Oh Six"},
        {"w ww W WW", false, "4 04 Wed Wednesday"},
        {"h hh H HH i ii s ss", true, "2 02 14 14 3 03 9 09"},
        {"hh:ii ap AP", true, "02:03 p p.m."},
        {"a A x", true, "a A x"},
        {"h:i", false, "h:i"},  // time codes belong to the time variant only
        {"", false, "7/5/06"},
        {nullptr, true, "7/5/06 2:03:09p"},
    };
    for (const Case& c : cases) {
        // Both functions get the same value with its time set, so the "h:i" row shows that
        // format_date leaves time codes alone even when a time is there.
        String text = c.with_time ? format_date_time(value, c.pattern) : format_date(value, c.pattern);
        EXPECT_STREQ(text.c_str(), c.expected) << (c.pattern ? c.pattern : "(null)");
    }
    // Hour 0 must show as 12 on the twelve-hour clock.
    EXPECT_STREQ(format_date_time(DateTime::time(0, 0, 0), "h AP").c_str(), "12 a.m.");
}

TEST(FormatDate, MonthAndDayOutOfRangeGiveEmptyNames) {
    // The fields are written directly to get a month one past December and a weekday one below
    // Sunday. The brackets in the pattern show that each code was consumed and gave nothing.
    DateTime value;
    value.month = 13;
    value.day_of_week = 0;
    value.has_date = true;
    EXPECT_STREQ(format_date(value, "[M][MM][W][WW]").c_str(), "[][][][]");
}

TEST(FormatDate, LongResultIsCutAtTheWorkingBuffer) {
    // 20,000 "MM" codes would give 180,000 characters.
    String pattern;
    // The pattern alone is 40,000 characters, already longer than the buffer that limits the
    // result.
    for (int i = 0; i < 20000; ++i) pattern += "MM";
    String text = format_date(DateTime::date(2000, 9, 1), pattern.c_str());
    // 32,767 is 3,640 times nine letters plus seven, so the cut falls inside a name and the text
    // is not trimmed back to a whole one.
    EXPECT_EQ(text.length(), 32767);
    EXPECT_TRUE(text.starts_with("SeptemberSeptember"));
}

TEST(DateTimeText, StoredForms) {
    EXPECT_STREQ(date_time_to_text(DateTime::date(2001, 2, 3)).c_str(), "2/3/2001");
    EXPECT_STREQ(date_time_to_text(DateTime::time(4, 5, 6)).c_str(), "04:05:06");
    EXPECT_STREQ(date_time_to_text(DateTime::date_time(2001, 12, 31, 23, 59, 58)).c_str(), "12/31/2001 23:59:58");
    // A value with neither date nor time is stored as an empty text, not as zeros.
    EXPECT_STREQ(date_time_to_text(DateTime()).c_str(), "");
}

TEST(ShortForms, DateAndTimeTogether) {
    DateTime value = DateTime::date_time(1999, 12, 31, 23, 4, 5);
    EXPECT_STREQ(short_date_time(value).c_str(), "12/31/1999 11:04:05p");
}

TEST(Calendar, LeapYearsAndWeekdays) {
    struct Case {
        int year;
        bool leap;
    };
    // 1500 counts as a leap year while 1700 and 1900 do not: early centuries follow the plain
    // every-fourth-year rule, later ones must divide by 400.
    const Case cases[] = {{1500, true}, {1700, false}, {1600, true}, {2000, true}, {1900, false}, {2024, true}, {2023, false}};
    for (const Case& c : cases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    EXPECT_EQ(days_in_month(1900, 2), 28);
    EXPECT_EQ(days_in_month(2000, 2), 29);
    EXPECT_EQ(days_in_month(2000, 13), 0);
    EXPECT_EQ(day_of_week(2000, 1, 1), 7);    // Saturday
    EXPECT_EQ(day_of_week(2026, 12, 14), 2);  // Monday
}

TEST(FormatElapsed, BoundariesBetweenForms) {
    struct Case {
        int64_t ms;
        const char* expected;
    };
    // Seconds are rounded, so 99,999 ms shows as 100.00, but the minutes form drops the rest:
    // 3,599,999 ms stays at 59 seconds and does not become an hour.
    const Case cases[] = {
        {0, "0 milliseconds"},
        {1000, "1.00 seconds"},
        {99999, "100.00 seconds"},
        {3599999, "59 minutes, 59 seconds"},
        {86400000, "24 hours, 0 minutes"},    // 1,440 minutes is not above 1,440
        {86460000, "1 day, 0 hours"},
        {172800000, "2 days, 0 hours"},
        {7200000, "2 hours, 0 minutes"},
    };
    for (const Case& c : cases) EXPECT_STREQ(format_elapsed(c.ms).c_str(), c.expected) << c.ms;
}

TEST(FormatGrouped, LargeAndNegative) {
    EXPECT_STREQ(format_grouped(123456).c_str(), "123,456");
    EXPECT_STREQ(format_grouped(9223372036854775807LL).c_str(), "9,223,372,036,854,775,807");
    // With six digits the first group is full, which is where a separator could wrongly land right
    // after the sign.
    EXPECT_STREQ(format_grouped(-123456).c_str(), "-123,456");
}

}  // namespace
}  // namespace crw
