// The interface string catalogue: its fixed entries, resolving texts, the
// language list, the parameter check and the resolved table of a build.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records_test_support.h"
#include "strings/catalogue.h"
#include "strings/parameter_check.h"
#include "strings/string_table.h"

using crw::InterfaceString;
using crw::String;
using crw::StringCatalogue;

namespace {

// Each test gets its own fixture object, so changes to catalogue_ never carry over into the next
// test. Tests that need a fresh catalogue per table row build a local one instead.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the catalogue is filled, so that a fatal error in that step already surfaces
        // as an exception.
        crw::set_fatal_mode(crw::FatalMode::Throw);
        crw::add_default_strings(catalogue_);
    }
    // Looks up by entry number, not by catalogue position. EXPECT_NE is used because the ASSERT
    // macros need a function returning void. The number must exist, since the pointer is
    // dereferenced after the check.
    InterfaceString& entry(int32_t number) {
        InterfaceString* found = catalogue_.find_string(number);
        EXPECT_NE(found, nullptr) << number;
        return *found;
    }
    // Index of an entry in catalogue order.
    int32_t index_of(int32_t number) const {
        // Linear search, because numbers and positions are unrelated: number 20 sits at position 0
        // and number 10 at position 58. The result -1 for an unknown number can't match a real
        // position.
        for (int32_t i = 0; i < catalogue_.entry_count(); ++i)
            if (catalogue_.entry(i).number == number) return i;
        return -1;
    }
    StringCatalogue catalogue_;
};

TEST_F(CatalogueTest, HoldsNumbers0To60Except30And38InTheirOrder) {
    // The numbers 0 to 60 are 61 values, and leaving out 30 and 38 gives 59. The highest number
    // therefore can't be derived from the count, and the two are checked separately.
    EXPECT_EQ(catalogue_.entry_count(), 59);
    EXPECT_EQ(catalogue_.highest_number(), 60);
    // Sets drop duplicates, so their size equals the entry count only if no number and no name
    // occurs twice. Names are stored as std::string to compare characters, not pointers.
    std::set<int32_t> numbers;
    std::set<std::string> names;
    for (int32_t i = 0; i < catalogue_.entry_count(); ++i) {
        const InterfaceString& e = catalogue_.entry(i);
        numbers.insert(e.number);
        names.insert(e.name.c_str());
        EXPECT_FALSE(e.description.empty()) << e.number;
        EXPECT_FALSE(e.default_text.empty()) << e.number;
    }
    EXPECT_EQ(numbers.size(), 59u) << "numbers are unique";
    EXPECT_EQ(names.size(), 59u) << "names are unique";
    EXPECT_EQ(catalogue_.find_string(30), nullptr);
    EXPECT_EQ(catalogue_.find_string(38), nullptr);
    // Pins the first ten positions. The order matters beyond display, because the parameter check
    // reports the first rejected entry in this order.
    const int32_t order[] = {20, 21, 13, 48, 49, 28, 0, 1, 60, 12};
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(catalogue_.entry(i).number, order[i]) << i;
    EXPECT_EQ(catalogue_.entry(58).number, 10) << "last in catalogue order";
}

// One expected entry, compared field by field. The flags are a sum of bits: 10 is 8 + 2 and 6 is 4
// + 2.
struct EntryCase {
    int32_t number;
    const char* name;
    uint32_t flags;
    const char* text;
    const char* description;
};

TEST_F(CatalogueTest, SampleEntriesMatchTheirTexts) {
    const EntryCase cases[] = {
        {19, "Not enough disk space", 2,
         "<product> requires %s of hard disk space.\n\nDrive %c: only has %s available.\n\n"
         "Do you wish to install anyway?",
         "Displayed when the installer has detected that the destination drive may not have "
         "enough free space.  This string has three parameters: \"%s\" contains the required "
         "size, \"%c\" contains the drive letter, and \"%s\" contains the free space on the drive."},
        {18, "Root directory error 2", 2,
         "You cannot install to the root of the \"%s\" directory.  You can only install to a "
         "subdirectory of it.",
         "Displayed if the user tries to install to the root of the \"\\Program Files\" "
         "directory.  Insert the characters \"%s\" to have the actual name of the Program Files "
         "directory inserted into the string."},
        {59, "Delete shared file?", 2,
         "The following shared file is no longer used:\r\n%s\r\n\r\nDo you want to delete this "
         "file?",
         "Asks the user if they wish to delete a shared file that is no longer referenced by any "
         "products.  The string \"%s\" will be replaced with the name of the file."},
        {3, "Previous copy installed", 10, "A previous copy of <product> is installed at:",
         "Displayed when a previous copy of the product is found, but no version information is "
         "available to determine if it is older or newer.  The original installed location is "
         "displayed on the next line after this string."},
        {12, "Required product not installed", 6,
         "%s is not currently installed on your system.  This self-extracting archive can only "
         "update existing installations.",
         "The installation cannot proceed because a required product is not installed.  Insert "
         "the characters \"%s\" where you want the name of the required product to be inserted."},
        {0, "Background title", 8, "<product> <version>",
         "Displayed at the top of the installer/uninstaller window."},
        {44, "EULA title", 8, "End-User License Agreement", "Title of the License Agreement window"},
        {60, "Archive expired", 2, "This version of <product> cannot be installed after %s.",
         "Displayed if the user runs the archive after the expiration date.  Insert the "
         "characters '%s' where you want the expiration date to be inserted."},
    };
    // The comparisons cover whole texts, so a changed line break, a lost double blank or a
    // reordered placeholder fails here. The placeholders of entry 19 are also what the parameter
    // check tests below rely on.
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.number);
        const InterfaceString& e = entry(c.number);
        EXPECT_EQ(e.name, String(c.name));
        EXPECT_EQ(e.flags, c.flags);
        EXPECT_EQ(e.default_text, String(c.text));
        EXPECT_EQ(e.description, String(c.description));
    }
}

// A null translation and an empty one are different inputs: null empties the array of
// translations, while "" stays stored as a blank text. Both have to end at the default.
struct ResolveCase {
    int32_t number;
    const char* translation;  // null: no translation for the language
    const char* resolved;
};

TEST_F(CatalogueTest, ResolvingFallsBackToTheDefaultAndTrimsByFlags) {
    // A text made only of blanks, tabs and line ends counts as blank, so entry 21 gives "Error"
    // for it. Trimming applies to texts that are not blank, and takes off just the side that the
    // entry's flags name.
    const ResolveCase cases[] = {
        {21, nullptr, "Error"},
        {21, "", "Error"},
        {21, " \r\n\t ", "Error"},
        {21, "Fehler ", "Fehler "},      // flag 0 keeps the blank
        {20, "  Warnung", "  Warnung"},  // flag 0 keeps the leading blanks too
        {44, "Lizenz \t\r\n", "Lizenz"},  // flag 8: trailing blanks go
        {44, "  Lizenz", "  Lizenz"},     // flag 8 keeps leading ones
        {12, "\n %s fehlt. \n", "%s fehlt. \n"},  // flags 2 and 4: leading only
        {3, " Kopie \r\n", " Kopie"},              // flags 2 and 8: trailing only
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " '" + (c.translation ? c.translation : "none") + "'");
        // A new catalogue for each row, so that a translation stored by one row can't reach the
        // next. It needs a language before translations[0] exists.
        StringCatalogue catalogue;
        crw::add_default_strings(catalogue);
        catalogue.add_language("Other");
        // After clear() index 0 is out of range, so this row shows that a language without a
        // stored slot also falls back to the default.
        if (c.translation) catalogue.find_string(c.number)->translations[0] = c.translation;
        else catalogue.find_string(c.number)->translations.clear();
        // The last argument false asks for the resolved text, with fallback and trimming; true
        // would return the stored text. The call needs no crw:: because the argument's type brings
        // in its namespace.
        EXPECT_EQ(resolve_text(*catalogue.find_string(c.number), 0, false), String(c.resolved));
    }
}

TEST(CatalogueBothTrims, FlagsFourAndEightTrimBothEnds) {
    StringCatalogue catalogue;
    // The catalogue holds a single entry, so entry(0) finds it by position although its number is
    // 7.
    catalogue.add_string(7, "Both", "d", "Default", crw::kStringTrimLeading | crw::kStringTrimTrailing);
    catalogue.add_language("One");
    // Only the ends lose their white space; the blank between the two words has to survive.
    catalogue.entry(0).translations[0] = "\t two sides \r\n";
    EXPECT_EQ(resolve_text(catalogue.entry(0), 0, false), String("two sides"));
}

TEST_F(CatalogueTest, RawTextIsTheStoredTranslation) {
    catalogue_.add_language("Deutsch");
    entry(21).translations[0] = " Fehler ";
    // Raw access skips both the trimming and the fallback. With one language, the indices 5 and -1
    // are out of range and give an empty text, not the default "Error".
    EXPECT_EQ(resolve_text(entry(21), 0, true), String(" Fehler "));
    EXPECT_EQ(resolve_text(entry(21), 5, true), String(""));
    EXPECT_EQ(resolve_text(entry(21), -1, true), String(""));
    // Entry 44 has had no translation stored since the language was added, so its raw text is
    // empty where the resolved one would be its default.
    EXPECT_EQ(resolve_text(entry(44), 0, true), String("")) << "blank raw text stays blank";
}

// Without this flag two blanks would count as blank and resolve to "Default". With it they come
// back unchanged and untrimmed, which lets a translation show nothing on purpose.
TEST(CatalogueKeepBlank, FlagOneKeepsABlankTranslation) {
    StringCatalogue catalogue;
    catalogue.add_string(5, "Quiet", "d", "Default", crw::kStringKeepBlank);
    catalogue.add_language("One");
    catalogue.entry(0).translations[0] = "  ";
    EXPECT_EQ(resolve_text(catalogue.entry(0), 0, false), String("  "));
}

// Languages and translations are parallel lists: index i in the language list belongs to
// translations[i] of every entry. The steps below build on each other, so their order matters.
TEST_F(CatalogueTest, LanguageListOperations) {
    EXPECT_EQ(catalogue_.language_count(), 0);
    EXPECT_EQ(catalogue_.add_language("English"), 0);
    EXPECT_EQ(catalogue_.add_language("Deutsch"), 1);
    EXPECT_EQ(catalogue_.add_language("Francais"), 2);
    // Adding a language gives every entry a slot for it. This is an ASSERT because the next lines
    // index into these arrays.
    for (int32_t i = 0; i < catalogue_.entry_count(); ++i)
        ASSERT_EQ(catalogue_.entry(i).translations.size(), 3);
    entry(21).translations[1] = "Fehler";
    entry(21).translations[2] = "Erreur";

    catalogue_.rename_language(1, "German");
    EXPECT_EQ(catalogue_.language_name(1), String("German"));

    // Removing index 1 moves everything behind it down by one, in the names and in each entry's
    // translations. French goes from 2 to 1, and "Erreur" has to follow it.
    catalogue_.remove_language(1);
    EXPECT_EQ(catalogue_.language_count(), 2);
    EXPECT_EQ(catalogue_.language_name(1), String("Francais"));
    EXPECT_EQ(entry(21).translations.size(), 2);
    EXPECT_EQ(entry(21).translations[1], String("Erreur")) << "translations move with their language";

    // An entry added after the languages still gets one slot for each of the two that remain, so
    // callers may index it at once. Its number 61 also raises the highest number.
    catalogue_.add_string(61, "Late", "added after the languages", "Late", 0);
    EXPECT_EQ(catalogue_.find_string(61)->translations.size(), 2);
    EXPECT_EQ(catalogue_.highest_number(), 61);

    // Clears the names and the translation slots together, which keeps the two lists the same
    // length.
    catalogue_.clear_languages();
    EXPECT_EQ(catalogue_.language_count(), 0);
    EXPECT_TRUE(entry(21).translations.empty());
}

// The scan takes the character right after a percent sign and continues behind it, without parsing
// widths or flags. In "%%%d" the first two signs form an escaped pair that adds nothing, and the
// rest gives "d". "%5d of %-3s" gives "5-", and a percent sign at the very end adds nothing.
TEST(ParameterSignature, TakesTheCharacterBehindEachPercent) {
    const std::pair<const char*, const char*> cases[] = {
        {"Drive %c: only has %s", "cs"},
        {"100%% done", ""},
        {"%%%d", "d"},
        {"%5d of %-3s", "5-"},
        {"ends in %", ""},
        {"no parameters", ""},
    };
    for (const auto& [text, signature] : cases)
        EXPECT_EQ(crw::parameter_signature(text), String(signature)) << text;
}

// The field parameter is the zero-based position in the signature where the translation first
// departs from the default.
struct CheckCase {
    const char* what;
    int32_t number;
    const char* translation;
    bool accepted;
    int32_t parameter;  // when rejected
};

// A translation passes if its signature is a prefix of the default's, ignoring case. Entry 19 has
// "scs": "%s" alone passes, "%s %s %c" gives "ssc" and fails at position 1, and "%s %c %s %d"
// gives "scsd" and fails at 3, just past the default's end.
TEST_F(CatalogueTest, ParameterCheckAcceptsPrefixesOnly) {
    const CheckCase cases[] = {
        {"identical to the default", 19, nullptr, true, 0},
        {"capital S", 19, "%S braucht %C: %S", true, 0},
        {"only the first %s", 19, "<product> braucht %s.", true, 0},
        {"drive letter first", 19, "%c: %s %s", false, 0},
        {"swapped second and third", 19, "%s %s %c", false, 1},
        {"one parameter too many", 19, "%s %c %s %d", false, 3},
        {"adds a parameter", 21, "Fehler %d", false, 0},
        {"blank is skipped", 19, " \r\n ", true, 0},
        {"escaped percent only", 21, "100%% Fehler", true, 0},
        {"width digit is a parameter", 13, "Code %5d", false, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        StringCatalogue catalogue;
        crw::add_default_strings(catalogue);
        catalogue.add_language("English");
        catalogue.add_language("Other");
        InterfaceString* e = catalogue.find_string(c.number);
        // Null stands for a copy of the entry's own default. The text goes to language 1 while
        // language 0 stays blank, so a reported language of 1 can't be a leftover zero.
        e->translations[1] = c.translation ? c.translation : e->default_text.c_str();
        crw::ParameterMismatch mismatch;
        EXPECT_EQ(crw::check_parameters(catalogue, mismatch), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(mismatch.language, 1);
            // The mismatch points at the catalogue's own entry, not at a copy, so it is usable
            // only while that catalogue lives.
            EXPECT_EQ(mismatch.entry, e);
            // The position is looked up in the fixture's catalogue, not the local one. This works
            // because both were filled by add_default_strings and so share one order.
            EXPECT_EQ(mismatch.entry_index, index_of(c.number));
            EXPECT_EQ(mismatch.parameter, c.parameter);
        }
    }
}

// Three translations are wrong, and they are stored in an order that differs from the expected
// one. Entry 13 at position 2 comes before entry 10 at position 58, and within it language 0 comes
// before language 1. The reported parameter is 1 because the first %d of "%d %d" is accepted.
TEST_F(CatalogueTest, ParameterCheckReportsTheFirstRejectionInCatalogueOrder) {
    catalogue_.add_language("A");
    catalogue_.add_language("B");
    entry(10).translations[0] = "%d";  // last entry in catalogue order
    entry(13).translations[1] = "%s";  // third entry
    entry(13).translations[0] = "%d %d";
    crw::ParameterMismatch mismatch;
    ASSERT_FALSE(crw::check_parameters(catalogue_, mismatch));
    EXPECT_EQ(mismatch.entry_index, 2);
    EXPECT_EQ(mismatch.entry->number, 13);
    EXPECT_EQ(mismatch.language, 0) << "languages in order within the entry";
    EXPECT_EQ(mismatch.parameter, 1);
}

// The table is indexed by entry number, not by catalogue position, so it needs the highest number
// plus one slots: 60 + 1 = 61. The unused numbers 30 and 38 still get a row with one empty text
// per language, so indexing by number and language stays in range.
TEST_F(CatalogueTest, ResolvedTableHas61SlotsWithTagsReplaced) {
    catalogue_.add_language("English");
    catalogue_.add_language("Deutsch");
    entry(44).translations[1] = "Lizenzvertrag ";
    entry(1).translations[1] = "<MASTER>: <Version> am <bdate>";
    crw::BuildTagValues tags;
    // Tags are matched without regard to case, as <MASTER> and <Version> show. The empty master
    // value leaves nothing in front of the colon, and <bdate> prints month/day/year without
    // leading zeros and without the time.
    tags.version = "2.5";
    tags.master = "";
    tags.build_time = crw::DateTime::date_time(2000, 3, 1, 13, 5, 9);
    const auto table = crw::resolve_string_table(catalogue_, tags);
    ASSERT_EQ(table.size(), 61);
    for (int32_t number : {30, 38}) {
        ASSERT_EQ(table[number].size(), 2);
        EXPECT_TRUE(table[number][0].empty());
        EXPECT_TRUE(table[number][1].empty());
    }
    // English has no translation here, so the default is taken first and its tags are replaced
    // afterwards.
    EXPECT_EQ(table[0][0], String("<product> 2.5")) << "<product> is left for the stub";
    EXPECT_EQ(table[1][1], String(": 2.5 am 3/1/2000"));
    // The trailing blank is gone because entry 44 carries flag 8: the table holds resolved texts,
    // not raw ones.
    EXPECT_EQ(table[44][1], String("Lizenzvertrag"));
    EXPECT_EQ(table[44][0], String("End-User License Agreement"));
}

}  // namespace
