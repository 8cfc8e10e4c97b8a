// Every input/output pair of the number, date and text-tag edge cases, as one
// table.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/date_time.h"
#include "core/number_format.h"
#include "product/text_tags.h"

namespace crw {
namespace {

// One row of the table. The call is wrapped in a function so that it runs in the checking loop and
// not while the table is built; what identifies the row when a comparison fails.
struct EdgeCase {
    const char* what;
    std::function<String()> produce;
    const char* expected;
};

// Only the time varies, since the date rows need one fixed day. The master product is left unset,
// and the row for the master tag depends on that.
BuildTagValues build_at(int hour, int minute, int second) {
    BuildTagValues values;
    values.version = "2.1";
    values.build_time = DateTime::date_time(2000, 3, 1, hour, minute, second);
    return values;
}

// The product and version are plain text without tags, so a row that wants a tag inside a value
// has to put it there itself. The Windows folder is what the os tag expands to.
PreviewTagValues preview_values() {
    PreviewTagValues values;
    values.product = "Widget Pro";
    values.version = "2.1";
    values.windows_folder = "C:\\WINDOWS";
    values.now = DateTime::date_time(2000, 3, 1, 9, 8, 7);
    return values;
}

TEST(FormattingEdgeCases, EveryTableEntry) {
    const EdgeCase cases[] = {
        {"grouped 1023", [] { return format_grouped(1023); }, "1023"},
        {"grouped 9999", [] { return format_grouped(9999); }, "9999"},
        {"grouped 10000", [] { return format_grouped(10000); }, "10,000"},
        {"grouped 1234567", [] { return format_grouped(1234567); }, "1,234,567"},
        {"elapsed 1", [] { return format_elapsed(1); }, "1 millisecond"},
        {"elapsed 999", [] { return format_elapsed(999); }, "999 milliseconds"},
        {"elapsed 1500", [] { return format_elapsed(1500); }, "1.50 seconds"},
        {"elapsed 100000", [] { return format_elapsed(100000); }, "1 minute, 40 seconds"},
        {"elapsed 3600000", [] { return format_elapsed(3600000); }, "1 hour, 0 minutes"},
        {"elapsed 90000000", [] { return format_elapsed(90000000); }, "1 day, 1 hours"},
        {"suffix 1", [] { return ordinal_suffix(1); }, "1st"},
        {"suffix 2", [] { return ordinal_suffix(2); }, "2nd"},
        {"suffix 3", [] { return ordinal_suffix(3); }, "3rd"},
        {"suffix 4", [] { return ordinal_suffix(4); }, "4th"},
        {"suffix 11", [] { return ordinal_suffix(11); }, "11th"},
        {"suffix 12", [] { return ordinal_suffix(12); }, "12th"},
        {"suffix 13", [] { return ordinal_suffix(13); }, "13th"},
        {"suffix 20", [] { return ordinal_suffix(20); }, "20th"},
        {"suffix 21", [] { return ordinal_suffix(21); }, "21st"},
        {"suffix 22", [] { return ordinal_suffix(22); }, "22nd"},
        {"suffix 23", [] { return ordinal_suffix(23); }, "23rd"},
        {"suffix 31", [] { return ordinal_suffix(31); }, "31st"},
        {"suffix -1", [] { return ordinal_suffix(-1); }, "-1st"},
        {"suffix -22", [] { return ordinal_suffix(-22); }, "-22nd"},
        // Past 32 bits the last digit takes both halves of the number.
        {"suffix 2^32", [] { return ordinal_suffix(4294967296LL); }, "4294967296th"},
        {"suffix 2^32 + 5", [] { return ordinal_suffix(4294967301LL); }, "4294967301st"},
        {"suffix 5 * 2^32 + 2", [] { return ordinal_suffix(21474836482LL); }, "21474836482nd"},
        {"suffix -(2^32 + 7)", [] { return ordinal_suffix(-4294967303LL); }, "-4294967303rd"},
        {"suffix largest", [] { return ordinal_suffix(INT64_MAX); }, "9223372036854775807th"},
        {"suffix smallest", [] { return ordinal_suffix(INT64_MIN); }, "-9223372036854775808th"},
        {"suffix ...1001", [] { return ordinal_suffix(1000000000001LL); }, "1000000000001st"},
        {"words 12", [] { return ordinal_words(12); }, "Twelfth"},
        {"words 13", [] { return ordinal_words(13); }, "Thirteenth"},
        {"words 20", [] { return ordinal_words(20); }, "Twentieth"},
        {"words 22", [] { return ordinal_words(22); }, "Twenty Second"},
        {"spell 1234.56 mode 1", [] { return spell_number(1234.56, 1); },
         "One Thousand Two Hundred Thirty Four and 56/100"},
        {"spell 100 mode 1", [] { return spell_number(100, 1); }, "One Hundred and No/100"},
        {"spell 0.5 mode 2", [] { return spell_number(0.5, 2); }, "Zero and One Half"},
        {"date MM D, yy", [] { return format_date(DateTime::date(2000, 1, 1), "MM D, yy"); }, "January 1st, 2000"},
        {"date YY 1999", [] { return format_date(DateTime::date(1999, 6, 1), "YY"); }, "Nineteen Ninety Nine"},
        {"date YY 2005", [] { return format_date(DateTime::date(2005, 6, 1), "YY"); }, "Twenty Oh Five"},
        {"time 12:30:00", [] { return short_time(DateTime::time(12, 30, 0)); }, "12:30:00a"},
        {"time 00:05:07", [] { return short_time(DateTime::time(0, 5, 7)); }, "12:05:07a"},
        {"time 13:00:00", [] { return short_time(DateTime::time(13, 0, 0)); }, "1:00:00p"},
        // Text tags.
        {"preview <PRODUCT> <Version>",
         [] { return substitute_tags("<PRODUCT> <Version>", preview_values()); }, "Widget Pro 2.1"},
        {"build <master> with empty MasterProduct",
         [] { return replace_build_tags("Needs <master>!", build_at(9, 0, 0)); }, "Needs !"},
        {"build <btime> at 12:05:09", [] { return replace_build_tags("<btime>", build_at(12, 5, 9)); }, "12:05:09a"},
        {"build <btime> at 00:05:09", [] { return replace_build_tags("<btime>", build_at(0, 5, 9)); }, "12:05:09a"},
        {"build <btime> at 13:05:09", [] { return replace_build_tags("<btime>", build_at(13, 5, 9)); }, "1:05:09p"},
        {"build <bdate> on 1 March 2000", [] { return replace_build_tags("<bdate>", build_at(9, 0, 0)); }, "3/1/2000"},
        {"preview <os> inside Version",
         [] {
             PreviewTagValues values = preview_values();
             values.version = "from <os>";
             return substitute_tags("<version>", values);
         },
         "from C:\\WINDOWS"},
    };
    for (const EdgeCase& c : cases) EXPECT_STREQ(c.produce().c_str(), c.expected) << c.what;
}

}  // namespace
}  // namespace crw
