// Uninstall.DAT as the uninstaller reads it: entries before the strings
// marker, numbered texts after it, with the limits on steps and numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "stub/uninstall_data_reader.h"

using namespace crw;
using namespace crw::stub;

namespace {

// The length comes from text.size(), not from a search for a terminator, so zero bytes inside a
// case reach the parser.
UninstallData parse(const std::string& text) {
    return parse_uninstall_data(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
}

// Folds the whole entry list into one string, so a single comparison checks kind, path, order and
// count. "D:" and "F:" here are kind tags, not drives: the directory C:\d becomes "D:C:\d|". The
// path is copied with its length, so a zero byte in it survives.
std::string entries_of(const UninstallData& data) {
    std::string out;
    for (const UninstallEntry& e : data.entries) out += (e.directory ? "D:" : "F:") + std::string(e.path.c_str(), e.path.length()) + "|";
    return out;
}

// A text stored as empty counts the same as one that was never stored.
int texts_set(const UninstallData& data) {
    int n = 0;
    for (const String& t : data.texts) n += t.empty() ? 0 : 1;
    return n;
}

}  // namespace

TEST(StubUninstallData, EntriesBeforeTheMarker) {
    struct Case {
        const char* name;
        std::string text;
        std::string entries;
    } cases[] = {
        {"empty file", "", ""},
        {"files and directories in order",
         "C:\\App\\a.exe\r\n~C:\\App\\sub\r\nC:\\App\\sub\\b.txt\r\n", "F:C:\\App\\a.exe|D:C:\\App\\sub|F:C:\\App\\sub\\b.txt|"},
        {"empty lines skipped, bare line feeds", "\r\n\nC:\\x\n\r\n~C:\\d\n", "F:C:\\x|D:C:\\d|"},
        {"last line without a line break", "C:\\x\r\nC:\\y", "F:C:\\x|F:C:\\y|"},
        {"repeated files stay repeated", "C:\\x\r\nC:\\x\r\n", "F:C:\\x|F:C:\\x|"},
        {"a lone mark is an empty directory", "~\r\n", "D:|"},
        {"blanks inside and at the end are kept", "C:\\My App\\a b \r\n", "F:C:\\My App\\a b |"},
        {"list cut at the marker, any case",
         "C:\\a\r\n\r\n[sTrInGs]\r\nC:\\not-an-entry\r\n", "F:C:\\a|"},
        {"marker in the middle of a line", "C:\\a[Strings]C:\\b\r\n", "F:C:\\a|"},
        {"zero bytes are data", std::string("C:\\a\0b\r\n", 8), std::string("F:C:\\a\0b|", 9)},
    };
    // The case with a zero byte needs its explicit lengths, 8 for the input and 9 for the result,
    // because a plain literal would stop at the zero.
    for (const Case& c : cases) EXPECT_EQ(entries_of(parse(c.text)), c.entries) << c.name;
}

TEST(StubUninstallData, TextsAfterTheMarker) {
    const std::string file =
        "C:\\a\r\n\r\n\r\n[Strings]\r\n"
        "~10\r\n<product> had problems:\r\n\r\n%s\r\nTry again.\r\n"
        "~15\r\nDone\t \r\n\r\n"
        "~30\r\n\r\n"
        "~53\r\nRemove it?\r\n";
    UninstallData data = parse(file);
    // One slot more than the highest number, so a text's number is its index and slot 0 stays
    // unused.
    ASSERT_EQ(data.texts.size(), kMaxUninstallTextNumber + 1);
    // The blank line inside the text is kept, while the line break before the next mark is not
    // part of it.
    EXPECT_STREQ(data.texts[10].c_str(), "<product> had problems:\r\n\r\n%s\r\nTry again.");
    // The tab, the blank and the empty line at the end of the text are trimmed.
    EXPECT_STREQ(data.texts[15].c_str(), "Done");
    EXPECT_STREQ(data.texts[30].c_str(), "");
    EXPECT_STREQ(data.texts[53].c_str(), "Remove it?");
    // Four marks but three texts, because number 30 has only an empty line.
    EXPECT_EQ(texts_set(data), 3);
    EXPECT_EQ(entries_of(data), "F:C:\\a|");
}

TEST(StubUninstallData, TextNumbersOutsideTheRangeAreSkipped) {
    struct Case {
        const char* name;
        std::string section;
        int number;  // the one number expected to hold "x", or -1 for none
    } cases[] = {
        {"lowest", "~1\r\nx\r\n", 1},
        {"highest", "~1000\r\nx\r\n", 1000},
        {"zero", "~0\r\nx\r\n", -1},
        {"above the range", "~1001\r\nx\r\n", -1},
        {"negative", "~-5\r\nx\r\n", -1},
        {"huge wraps to nothing", "~4294967306\r\nx\r\n", -1},  // 2^32 + 10
        {"no digits", "~abc\r\nx\r\n", -1},
        {"plus sign", "~+7\r\nx\r\n", 7},
        {"digits then text", "~12abc\r\nx\r\n", 12},
        {"lines before any mark are skipped", "x\r\ny\r\n~3\r\nx\r\n", 3},
        {"later text of a number replaces the earlier", "~4\r\nold\r\n~4\r\nx\r\n", 4},
    };
    // Counting the texts shows that a rejected number is dropped and not filed elsewhere. For
    // example, 4294967306 cut to 32 bits would land in slot 10, and the count would then be 1.
    for (const Case& c : cases) {
        UninstallData data = parse("[Strings]\r\n" + c.section);
        if (c.number < 0) {
            EXPECT_EQ(texts_set(data), 0) << c.name;
        } else {
            EXPECT_EQ(texts_set(data), 1) << c.name;
            // For the repeated number 4 this also shows that "old" is gone and not joined with
            // "x".
            EXPECT_STREQ(data.texts[c.number].c_str(), "x") << c.name;
        }
    }
}

TEST(StubUninstallData, AtMostFiveThousandSteps) {
    // 4999 plain lines, then text 1 (step 5000), then text 2 (step 5001).
    std::string section = "[Strings]";  // the rest of the marker line is step 1
    // Each filler brings its line break in front, so the first one ends the marker line. That
    // makes 1 + 4998 = 4999 steps before the first mark.
    for (int i = 0; i < 4998; ++i) section += "\r\nfiller";
    section += "\r\n~1\r\nfirst\r\nsecond line\r\n~2\r\ntoo late\r\n";
    UninstallData data = parse(section);
    // The step limit does not cut a text short: the second line still belongs to step 5000.
    EXPECT_STREQ(data.texts[1].c_str(), "first\r\nsecond line");
    EXPECT_TRUE(data.texts[2].empty());

    // Text lines belong to their mark's step: many of them do not use steps up.
    std::string long_text = "[Strings]\r\n~5\r\n";
    for (int i = 0; i < 6000; ++i) long_text += "line\r\n";
    long_text += "~6\r\nend\r\n";
    data = parse(long_text);
    // Each "line\r\n" has 6 bytes, and the last line break is trimmed: 36000 - 2 = 35998.
    EXPECT_EQ(data.texts[5].length(), 6000 * 6 - 2);
    EXPECT_STREQ(data.texts[6].c_str(), "end");
}

TEST(StubUninstallData, EveryPrefixOfAFileParsesWithinItsBuffer) {
    const std::string file =
        "C:\\a\r\n~C:\\d\r\n\r\n[Strings]\r\n~10\r\nA %s\r\n~15\r\nB\r\n~99999\r\nC\r\n";
    for (size_t n = 0; n <= file.size(); ++n) {
        // A copy of exactly n bytes, so reading past it is caught by sanitizers.
        std::string prefix(file.data(), n);
        // A string keeps a readable terminator after its last byte, which would hide a read one
        // past the end, so the bytes go into a plain array. For n = 0 one byte is allocated, but
        // the length passed is still 0.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[n ? n : 1]);
        memcpy(bytes.get(), prefix.data(), n);
        UninstallData data = parse_uninstall_data(bytes.get(), static_cast<int64_t>(n));
        // A file cut inside the marker has the cut marker as a third entry.
        EXPECT_LE(data.entries.size(), 3) << n;
        // Only 10 and 15 can hold text. Cutting ~99999 down to ~99 gives a number in range, but no
        // text follows it.
        EXPECT_LE(texts_set(data), 2) << n;
        EXPECT_EQ(data.texts.size(), kMaxUninstallTextNumber + 1) << n;
        if (n == file.size()) {
            EXPECT_EQ(entries_of(data), "F:C:\\a|D:C:\\d|");
            EXPECT_STREQ(data.texts[10].c_str(), "A %s");
            EXPECT_STREQ(data.texts[15].c_str(), "B");
        }
    }
    // A null pointer with a positive length and a valid pointer with a negative length both give
    // an empty result.
    UninstallData none = parse_uninstall_data(nullptr, 10);
    EXPECT_EQ(none.entries.size(), 0);
    EXPECT_EQ(parse_uninstall_data(reinterpret_cast<const uint8_t*>("x"), -1).entries.size(), 0);
}

TEST(StubUninstallData, TextNumberParsing) {
    struct Case {
        const char* text;
        int32_t number;
    } cases[] = {
        {"10", 10}, {"10\r", 10}, {"", 0}, {"-3", -3}, {"+1000", 1000},
        {"1001", 1001}, {"99999999999999999999", 1001}, {"-99999999999", -1001}, {" 5", 0},
    };
    // Values beyond the range stop at 1001 or -1001, just outside the accepted numbers, so a long
    // run of digits cannot overflow into a usable one. A leading blank is not skipped: " 5" gives
    // 0, which is no text number either.
    for (const Case& c : cases) EXPECT_EQ(uninstall_text_number(c.text), c.number) << c.text;
}
