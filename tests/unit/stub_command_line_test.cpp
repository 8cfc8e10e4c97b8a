/*
 * Runs tables of input and expected result through the command line parser, the exit code mapping,
 * the recovery of the program's own path and a formatter for one number. The parser takes the text
 * behind the program name, splits it into atoms and returns one value that holds switches, texts
 * and an error with the atom that caused it. The exit code depends on one of those switches. The
 * functions tested here keep no state between calls, so rows may be added in any order.
 */
#include <gtest/gtest.h>

#include "stub/command_line.h"
#include "stub/safe_format.h"

using namespace crw;
using namespace crw::stub;

namespace {
// Every field is compared for every row, so a row also proves that the switches it doesn't use
// stay off. The field bad_atom is empty unless there is an error.
struct Expected {
    bool automatic;
    bool uninstall;
    const char* directory;
    const char* product;
    CommandLineError error;
    const char* bad_atom;
};
}  // namespace

// Blanks inside quotes don't split an atom. A closed pair of quotes is removed and a doubled quote
// inside becomes one, while an opening quote without its partner stays in the value. A later /d
// replaces an earlier one, and a plain /u keeps the name given by /n. A lone slash is passed over,
// but /ab is refused whole, because /a takes nothing behind it.
TEST(StubCommandLine, Table) {
    struct Case {
        const char* tail;
        Expected expected;
    } cases[] = {
        {"", {false, false, "", "", CommandLineError::None, ""}},
        {"/a", {true, false, "", "", CommandLineError::None, ""}},
        {"-A", {true, false, "", "", CommandLineError::None, ""}},
        {"/ab", {false, false, "", "", CommandLineError::IllegalAtom, "/ab"}},
        {"/x", {false, false, "", "", CommandLineError::IllegalAtom, "/x"}},
        {"setup", {false, false, "", "", CommandLineError::UnexpectedParameter, "setup"}},
        {"/d:\"C:\\Program Files\\Acme\"", {false, false, "C:\\Program Files\\Acme", "", CommandLineError::None, ""}},
        {"/D:\"C:\\Open Quote", {false, false, "\"C:\\Open Quote", "", CommandLineError::None, ""}},
        {"/d:C:\\one /d:C:\\two", {false, false, "C:\\two", "", CommandLineError::None, ""}},
        {"/n:\"Say \"\"Hi\"\"\"", {false, false, "", "Say \"Hi\"", CommandLineError::None, ""}},
        {"/u:\"Acme Tools\"", {false, true, "", "Acme Tools", CommandLineError::None, ""}},
        {"/n:Acme /u", {false, true, "", "Acme", CommandLineError::None, ""}},
        {"/u", {false, true, "", "", CommandLineError::None, ""}},
        {"\t/a\r\n-n:X  ", {true, false, "", "X", CommandLineError::None, ""}},
        {"/ /a", {true, false, "", "", CommandLineError::None, ""}},
    };
    for (const Case& c : cases) {
        CommandLine line = parse_command_line(c.tail);
        EXPECT_EQ(line.automatic, c.expected.automatic) << c.tail;
        EXPECT_EQ(line.uninstall, c.expected.uninstall) << c.tail;
        EXPECT_STREQ(line.directory_override.c_str(), c.expected.directory) << c.tail;
        EXPECT_STREQ(line.product_name.c_str(), c.expected.product) << c.tail;
        EXPECT_EQ(line.error, c.expected.error) << c.tail;
        EXPECT_STREQ(line.bad_atom.c_str(), c.expected.bad_atom) << c.tail;
    }
}

// The switch /e works in either case and anywhere in the line, but takes no value: /e:1 is an
// illegal atom.
TEST(StubCommandLine, ExitStatusSwitch) {
    struct Case {
        const char* tail;
        bool report;
        CommandLineError error;
    } cases[] = {
        {"", false, CommandLineError::None},
        {"/a", false, CommandLineError::None},
        {"/e", true, CommandLineError::None},
        {"-E /a", true, CommandLineError::None},
        {"/a /d:\"C:\\X Y\" /e", true, CommandLineError::None},
        {"/ex", false, CommandLineError::IllegalAtom},
        {"/e:1", false, CommandLineError::IllegalAtom},
    };
    for (const Case& c : cases) {
        CommandLine line = parse_command_line(c.tail);
        EXPECT_EQ(line.report_outcome, c.report) << c.tail;
        EXPECT_EQ(line.error, c.error) << c.tail;
    }
    // Without the switch every outcome gives 1; with it, each its own code.
    const Outcome outcomes[] = {Outcome::Completed, Outcome::CompletedWithProblems,
                                Outcome::Cancelled, Outcome::NotInstallable};
    // Paired with outcomes by index. The codes skip 1, the value given without the switch, so a
    // caller that sees 1 knows the outcome was not reported.
    const int codes[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(exit_code_for(outcomes[i], false), 1);
        EXPECT_EQ(exit_code_for(outcomes[i], true), codes[i]);
    }
}

// Tests both sides of the limit. After 19 valid atoms the junk is never looked at, so there is no
// error; after 18 the junk is the nineteenth atom and is still refused.
TEST(StubCommandLine, OnlyNineteenAtomsAreExamined) {
    String tail;
    for (int i = 0; i < 19; ++i) tail.append("/a ");
    for (int i = 0; i < 6; ++i) tail.append("junk ");
    EXPECT_EQ(parse_command_line(tail).error, CommandLineError::None);
    tail = "";
    for (int i = 0; i < 18; ++i) tail.append("/a ");
    tail.append("junk");
    EXPECT_EQ(parse_command_line(tail).error, CommandLineError::UnexpectedParameter);
}

// A quoted path ends at its closing quote, an unquoted one at the first blank. ".EXE" is added
// only if the last path component has no dot, so the one in "dir.v2" doesn't count and "setup.bin"
// stays as it is.
TEST(StubCommandLine, OwnPathFromTheFullCommandLine) {
    struct Case {
        const char* full;
        const char* path;
    } cases[] = {
        {"\"C:\\Setup Files\\setup.exe\" /a", "C:\\Setup Files\\setup.exe"},
        {"  C:\\setup /a", "C:\\setup.EXE"},
        {"C:\\dir.v2\\setup", "C:\\dir.v2\\setup.EXE"},
        {"setup.bin", "setup.bin"},
    };
    for (const Case& c : cases) EXPECT_STREQ(own_path_from_command_line(c.full).c_str(), c.path);
}

// The text is accepted only if it holds exactly one %d, with %% allowed beside it. Anything else
// gives an empty result, since a stray %s or %n would make a printf-style call treat the number as
// a pointer.
TEST(SafeFormat, OnlyOneNumberConversionIsAccepted) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"Error code: %d", "Error code: 7"},
        {"100%% sure: %d", "100% sure: 7"},
        {"%s %d", ""},
        {"%d %d", ""},
        {"no number", ""},
        {"%n%d", ""},
        {"trailing %", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(format_with_number(c.text, 7).c_str(), c.result) << c.text;
}
