// File specification rows: the stored text form both ways, and cell
// availability.
#include <gtest/gtest.h>

#include "product/file_spec_row.h"
#include "product/store_sample.h"

namespace crw {
namespace {

// Builds a row with every stored field set. mode takes the install mode's own bit value (0, 4, 8
// or 12), not a running number.
FileSpecRow make_row(const char* filename, int32_t type, int32_t mode, bool desktop, bool start_menu, bool leave,
                     const char* description, const char* icon) {
    FileSpecRow row;
    row.filename = filename;
    row.type = type;
    row.install_mode = mode;
    row.desktop = desktop;
    row.start_menu = start_menu;
    row.leave = leave;
    row.description = description;
    row.icon = icon;
    return row;
}

struct RowTextCase {
    FileSpecRow row;
    const char* text;
};

// The stored form is the quoted file name, the type number, '~', the flags number and the quoted
// description, then a blank and the quoted icon if there is one. Quotes inside a text are doubled,
// so a file name that is a single quote is written as four. Flags add up: 44 is 32 for leave plus
// 12 for never overwrite, and 9 is 8 for overwrite only plus 1 for desktop.
TEST(ProductRowText, FormatsAndParsesBack) {
    const RowTextCase cases[] = {
        {make_row("KRAT.HLP", 0, kInstallAlways, false, false, false, "", ""), kSampleRowHelp},
        {make_row("KRAT-M.EXE", 0, kInstallAlways, true, true, false, "Shortcut to KRAT.EXE", ""), kSampleRowProgram},
        {make_row("say \"hi\".txt", 3, kInstallNeverOverwrite, false, false, true, "a \"quoted\" word", ""),
         "\"say \"\"hi\"\".txt\"3~44\"a \"\"quoted\"\" word\""},
        {make_row("*.DLL", 6, kInstallExclude, false, false, false, "", ""), "\"*.DLL\"6~4\"\""},
        {make_row("A.EXE", 5, kInstallOverwriteOnly, true, false, false, "Start", "ICONS\\A.ICO"),
         "\"A.EXE\"5~9\"Start\" \"ICONS\\A.ICO\""},
        {make_row("\"", 0, kInstallAlways, false, false, false, "\"\"", "\""),
         "\"\"\"\"0~0\"\"\"\"\"\" \"\"\"\""},
    };
    // Each case is checked in both directions, and the parsed row has to equal the original in
    // full, so a field lost in either step shows up.
    for (const RowTextCase& c : cases) {
        EXPECT_STREQ(format_row_text(c.row).c_str(), c.text);
        FileSpecRow parsed;
        EXPECT_TRUE(parse_row_text(c.text, parsed)) << c.text;
        EXPECT_TRUE(parsed == c.row) << c.text;
    }
}

TEST(ProductRowText, FlagsUseOnlyTheirBits) {
    FileSpecRow row = make_row("X", 0, kInstallNeverOverwrite, true, true, true, "", "");
    // Desktop is 1, start menu 2, the install mode 12 and leave 32, together 47.
    EXPECT_EQ(row.flags(), 1 | 2 | 12 | 32);
    FileSpecRow parsed;
    // 63 is 47 plus 16, and the parsed row gives 47 again: the extra bit does not survive parsing.
    ASSERT_TRUE(parse_row_text("\"X\"0~63\"\"", parsed));  // bit 4 set in a stored row is ignored
    EXPECT_EQ(parsed.flags(), 1 | 2 | 12 | 32);
}

// One stored text with the expected result of parse_row_text in intact. The other fields are
// expected even when intact is false, because the parser keeps what it read before the damage.
struct ParseCase {
    const char* text;
    bool intact;
    const char* filename;
    int32_t type;
    int32_t mode;
    const char* description;
    const char* icon;
};

// These rows must still give usable values. In the row starting with ATXT the file name stays
// empty because the text does not open with a quote; the number scan then passes over the letters
// and the quote to reach type 2, and flags 8 give overwrite only.
TEST(ProductRowText, ParsesDamagedAndOddRows) {
    const ParseCase cases[] = {
        // No '~': file name and type survive, the rest stays empty.
        {"\"X.DLL\"6\"desc\"", false, "X.DLL", kFileTypeSystem, kInstallAlways, "", ""},
        {"\"X.DLL\"6", false, "X.DLL", kFileTypeSystem, kInstallAlways, "", ""},
        // A type number that names no type is Normal.
        {"\"A\"9~0\"\"", true, "A", kFileTypeNormal, kInstallAlways, "", ""},
        {"\"A\"-1~0\"\"", true, "A", kFileTypeNormal, kInstallAlways, "", ""},
        // No leading quote: an empty name; the number parse skips to a digit.
        {"ATXT\"2~8\"d\"", true, "", kFileTypeEula, kInstallOverwriteOnly, "d", ""},
        // An unterminated token runs to the end of the text.
        {"\"UNTERMINATED", false, "UNTERMINATED", kFileTypeNormal, kInstallAlways, "", ""},
        // Blanks of every kind before the icon are skipped.
        {"\"A\"0~1\"s\" \t\r\n\"I.ICO\"", true, "A", kFileTypeNormal, kInstallAlways, "s", "I.ICO"},
        // A period stops the number scan and is then not the '~'.
        {"\"A\".5~0\"\"", false, "A", kFileTypeNormal, kInstallAlways, "", ""},
        {"", false, "", kFileTypeNormal, kInstallAlways, "", ""},
    };
    for (const ParseCase& c : cases) {
        // A new row for every case, so fields the parser never reached show their start values and
        // not those of the case before.
        FileSpecRow row;
        EXPECT_EQ(parse_row_text(c.text, row), c.intact) << c.text;
        EXPECT_STREQ(row.filename.c_str(), c.filename) << c.text;
        EXPECT_EQ(row.type, c.type) << c.text;
        EXPECT_EQ(row.install_mode, c.mode) << c.text;
        EXPECT_STREQ(row.description.c_str(), c.description) << c.text;
        EXPECT_STREQ(row.icon.c_str(), c.icon) << c.text;
    }
}

TEST(ProductRowText, NamesOfTypesAndModes) {
    const char* types[] = {"Normal", "Shared", "EULA", "Readme", "Font", "Startup", "System"};
    // The type number is the index into types, so the order of the names must follow the numbers
    // used in stored rows.
    for (int32_t t = 0; t < kFileTypeCount; ++t) EXPECT_STREQ(file_type_name(t), types[t]);
    EXPECT_STREQ(file_type_name(7), "");
    EXPECT_STREQ(install_mode_name(kInstallAlways), "Always");
    EXPECT_STREQ(install_mode_name(kInstallOverwriteOnly), "Overwrite only");
    EXPECT_STREQ(install_mode_name(kInstallNeverOverwrite), "Never overwrite");
    EXPECT_STREQ(install_mode_name(kInstallExclude), "Exclude");
    // Modes are the values 0, 4, 8 and 12, so 2 names none and gives an empty text, as the type
    // number 7 does.
    EXPECT_STREQ(install_mode_name(2), "");
}

struct CellCase {
    const char* name;
    FileSpecRow row;
    CellAvailability expected;
};

// install_mode is no parameter because it is available in every case, even for an excluded row,
// where it is the one cell left to change.
CellAvailability cells(bool filename, bool type, bool leave, bool desktop, bool start_menu, bool description,
                       bool icon) {
    CellAvailability c;
    c.filename = filename;
    c.type = type;
    c.install_mode = true;
    c.leave = leave;
    c.desktop = desktop;
    c.start_menu = start_menu;
    c.description = description;
    c.icon = icon;
    return c;
}

// Shortcut cells need a normal or startup file without wildcards; description and icon then open
// once desktop or start menu is set. A font has a description but no icon. A flag alone is not
// enough: the shared row has desktop set, yet its shortcut, description and icon cells stay
// closed. Readme and EULA rows also lose leave.
TEST(ProductCells, AvailabilityFollowsTypeModeAndShortcuts) {
    const CellCase cases[] = {
        {"plain normal", make_row("A.EXE", 0, 0, false, false, false, "", ""),
         cells(true, true, true, true, true, false, false)},
        {"normal with desktop", make_row("A.EXE", 0, 0, true, false, false, "", ""),
         cells(true, true, true, true, true, true, true)},
        {"startup with start menu", make_row("A.EXE", 5, 8, false, true, false, "", ""),
         cells(true, true, true, true, true, true, true)},
        {"wildcard", make_row("*.EXE", 0, 0, true, false, false, "", ""),
         cells(true, true, true, false, false, false, false)},
        {"question mark", make_row("A?.EXE", 0, 0, true, false, false, "", ""),
         cells(true, true, true, false, false, false, false)},
        {"excluded", make_row("A.EXE", 0, kInstallExclude, true, true, false, "", ""),
         cells(false, false, false, false, false, false, false)},
        {"font", make_row("A.TTF", 4, 0, false, false, false, "", ""),
         cells(true, true, true, false, false, true, false)},
        {"readme", make_row("R.TXT", 3, 0, true, false, false, "", ""),
         cells(true, true, false, false, false, false, false)},
        {"eula", make_row("E.TXT", 2, 0, false, false, false, "", ""),
         cells(true, true, false, false, false, false, false)},
        {"shared", make_row("S.DLL", 1, 12, true, false, false, "", ""),
         cells(true, true, true, false, false, false, false)},
    };
    // The case is copied because refresh_cells takes a row it may change, as the next test shows,
    // while the table is const.
    for (CellCase c : cases) {
        CellAvailability got = refresh_cells(c.row);
        EXPECT_EQ(got.filename, c.expected.filename) << c.name;
        EXPECT_EQ(got.type, c.expected.type) << c.name;
        EXPECT_TRUE(got.install_mode) << c.name;
        EXPECT_EQ(got.leave, c.expected.leave) << c.name;
        EXPECT_EQ(got.desktop, c.expected.desktop) << c.name;
        EXPECT_EQ(got.start_menu, c.expected.start_menu) << c.name;
        EXPECT_EQ(got.description, c.expected.description) << c.name;
        EXPECT_EQ(got.icon, c.expected.icon) << c.name;
    }
}

// refresh_cells writes the defaults back into the row besides reporting availability, so a caller
// must expect its row to change. The file name cell is then open, as for a normal row that is not
// excluded.
TEST(ProductCells, UnsetChoicesBecomeNormalAndAlways) {
    FileSpecRow row;
    row.type = kCellUnset;
    row.install_mode = kCellUnset;
    CellAvailability got = refresh_cells(row);
    EXPECT_EQ(row.type, kFileTypeNormal);
    EXPECT_EQ(row.install_mode, kInstallAlways);
    EXPECT_TRUE(got.filename);
}

}  // namespace
}  // namespace crw
