/*
 * Checks how the text of the uninstall data is put together: a list of entries, two line breaks,
 * the [Strings] marker, then each numbered string after its "~" mark. Since "~", line breaks and
 * the marker carry meaning in this text, the remaining tests cover what keeps content from being
 * mistaken for structure. Strings are rewritten to fit, while entry paths that would not fit are
 * refused.
 */
#include <gtest/gtest.h>

#include "stub/uninstall_data_format.h"
#include "stub/uninstall_data_text.h"

using namespace crw;
using namespace crw::stub;

namespace {

// Each text carries its own number, so a string written under the wrong mark shows up.
void fill_texts(String (&texts)[kUninstallerStringCount]) {
    for (int i = 0; i < kUninstallerStringCount; ++i) texts[i] = String::format("text %d", kUninstallerStringNumbers[i]);
}

}  // namespace

TEST(UninstallDataText, ListThenStrings) {
    String texts[kUninstallerStringCount];
    fill_texts(texts);
    // A missing string still gets its mark and an empty line, so the set of marks stays the same.
    texts[3].clear();  // string 30 missing from the set
    const String text = uninstall_data_text("C:\\D\\a.txt\r\n~C:\\D\\sub\r\n", texts);
    EXPECT_STREQ(text.c_str(),
                 "C:\\D\\a.txt\r\n~C:\\D\\sub\r\n\r\n\r\n[Strings]\r\n"
                 "~10\r\ntext 10\r\n~15\r\ntext 15\r\n~20\r\ntext 20\r\n~30\r\n\r\n~34\r\ntext 34\r\n"
                 "~35\r\ntext 35\r\n~53\r\ntext 53\r\n~55\r\ntext 55\r\n~56\r\ntext 56\r\n"
                 "~57\r\ntext 57\r\n~58\r\ntext 58\r\n~59\r\ntext 59\r\n");
}

TEST(UninstallDataText, EmptyList) {
    String texts[kUninstallerStringCount];
    const String text = uninstall_data_text("", texts);
    // Position 0 means that nothing precedes the two line breaks when the list is empty.
    EXPECT_EQ(text.find("\r\n\r\n[Strings]\r\n~10\r\n\r\n~15\r\n"), 0);
}

TEST(UninstallDataText, StringLinesCannotStartAnotherString) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"plain", "plain"},
        {"two\r\nlines", "two\r\nlines"},
        {"bare\nfeeds\rand returns", "bare\r\nfeeds\r\nand returns"},
        {"x\r\n~58\r\nforged", "x\r\n ~58\r\nforged"},
        {"~10 at the start", " ~10 at the start"},
        {"a ~ inside", "a ~ inside"},
        {"\n\n~", "\r\n\r\n ~"},
        {"[Strings] in a text", "[Strings] in a text"},
    };
    // A line that starts with "~" gets a blank in front, so it no longer reads as a mark; a "~"
    // further inside stays. Lone \n and \r become \r\n first in effect: "\n\n~" is stored as two
    // full line breaks and " ~".
    for (const Case& c : cases) EXPECT_STREQ(stored_uninstaller_string(c.text).c_str(), c.stored) << c.text;
}

TEST(UninstallDataText, EntriesThatWouldChangeTheListAreRefused) {
    struct Case {
        const char* path;
        bool storable;
    } cases[] = {
        {"C:\\Demo\\a.txt", true},
        {"C:\\Demo\\~a & b %c%.txt", true},
        {"C:\\Demo\\say \"hi\".txt", true},
        {"", false},
        {"~C:\\Demo", false},
        {"C:\\Demo\\a\r\nC:\\Windows\\win.ini", false},
        {"C:\\Demo\\a\nb", false},
        {"C:\\Demo\\a\rb", false},
        {"C:\\Demo\\[strings]\\a.txt", false},
    };
    // A leading "~" would turn a file into a directory entry, a line break would split one entry
    // into two, and the marker in any case would end the list early. A "~" later in the path does
    // no harm.
    for (const Case& c : cases) EXPECT_EQ(uninstall_entry_is_storable(c.path), c.storable) << c.path;
}
