// String set files: saving and loading restore every language and
// translation, the layout of the fields, and the failure messages.
#include <gtest/gtest.h>

#include "records/glob_file.h"
#include "records_test_support.h"
#include "strings/catalogue.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"

using crw::GlobFile;
using crw::String;
using crw::StringCatalogue;
using namespace records_test;

namespace {

// The catalogues are local to the tests, since most of them need one to save and another to load
// into.
class StringSetTest : public TempFolderTest {
protected:
    // Loading fills existing entries and creates none, so a catalogue must be filled before it is
    // loaded.
    static void fill_defaults(StringCatalogue& catalogue) { crw::add_default_strings(catalogue); }
};

TEST_F(StringSetTest, SaveThenLoadRestoresEveryLanguageAndTranslation) {
    StringCatalogue saved;
    fill_defaults(saved);
    saved.add_language("English");
    saved.add_language("Deutsch");
    saved.add_language("");  // names may be empty
    // Language 0 stays blank except for one entry, language 1 gets a text unique to each entry so
    // that a mix-up shows, and language 2 gets awkward bytes.
    for (int32_t i = 0; i < saved.entry_count(); ++i) {
        crw::InterfaceString& e = saved.entry(i);
        e.translations[1] = String::format("DE %d: %s", static_cast<int>(e.number), e.name.c_str());
        // Odd positions store two blanks, which must not be trimmed on the way. Even positions
        // store six bytes with a zero inside; the explicit length is needed because a plain C
        // string would end after the y.
        e.translations[2] = i % 2 ? String("  ") : String("x\r\ny\0z", 6);
    }
    // 70000 characters is more than a 16-bit length can express, so a text this long must come
    // back whole.
    saved.find_string(19)->translations[0] = String(std::string(70000, 'L').c_str());
    ASSERT_TRUE(save_string_set(saved, path("set.str")));

    StringCatalogue loaded;
    fill_defaults(loaded);
    // Loading replaces the language list and does not append to it. If "stale" survived, the count
    // would be 4.
    loaded.add_language("stale");
    String message;
    ASSERT_TRUE(load_string_set(loaded, path("set.str"), &message)) << message.c_str();
    ASSERT_EQ(loaded.language_count(), 3);
    for (int32_t l = 0; l < 3; ++l) EXPECT_EQ(loaded.language_name(l), saved.language_name(l));
    for (int32_t i = 0; i < saved.entry_count(); ++i) {
        ASSERT_EQ(loaded.entry(i).translations.size(), 3);
        for (int32_t l = 0; l < 3; ++l)
            EXPECT_EQ(loaded.entry(i).translations[l], saved.entry(i).translations[l])
                << saved.entry(i).number << "/" << l;
    }
}

// Checks the file through GlobFile and then by its bytes, because a round trip would still pass if
// saving and loading changed their field names together.
TEST_F(StringSetTest, FieldsAreNamedAndOrderedAsStringSetsExpect) {
    StringCatalogue catalogue;
    fill_defaults(catalogue);
    catalogue.add_language("English");
    catalogue.add_language("Deutsch");
    catalogue.find_string(21)->translations[1] = "Fehler";
    ASSERT_TRUE(save_string_set(catalogue, path("set.str")));

    GlobFile glob;
    ASSERT_EQ(glob.open(path("set.str")), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    int32_t count = 0;
    String name;
    EXPECT_TRUE(glob.value("LanguagesCount", count));
    EXPECT_EQ(count, 2);
    // Language names are numbered from 0, so the second of the two is Languages1. Sections are S
    // plus the entry number, and inside them L plus the language index holds the translation.
    EXPECT_TRUE(glob.value("Languages1", name));
    EXPECT_EQ(name, String("Deutsch"));
    ASSERT_TRUE(glob.begin_section("S21"));
    // The starting value shows that the read really stored an empty text and didn't just leave the
    // variable alone.
    String text("unchanged");
    EXPECT_TRUE(glob.value("L0", text));
    EXPECT_EQ(text, String(""));
    EXPECT_TRUE(glob.value("L1", text));
    EXPECT_EQ(text, String("Fehler"));
    glob.end_section();
    // The catalogue has no entry 30, and no placeholder section is written for it.
    EXPECT_FALSE(glob.begin_section("S30"));

    // The record starts with the language fields, then S20, the first entry.
    const Bytes b = read_bytes(path("set.str"));
    // Two hops: the integer at offset 29 is itself an offset, and the integer stored there is the
    // position of the record.
    const int32_t record = i32_at(b, i32_at(b, 27 + 2));
    // The record opens with its field count: 2 language names, 1 language count and 59 entry
    // sections make 62.
    EXPECT_EQ(i32_at(b, record), 2 + 1 + 59);
    // The first field's name starts 5 bytes into the record, behind the four-byte count and one
    // more byte. 14 is the length of "LanguagesCount".
    const std::string first(b.begin() + record + 5, b.begin() + record + 5 + 14);
    EXPECT_EQ(first, "LanguagesCount");
}

TEST_F(StringSetTest, DefaultSetHasOneEnglishLanguageAndBlankTexts) {
    StringCatalogue catalogue;
    fill_defaults(catalogue);
    catalogue.add_language("English");
    ASSERT_TRUE(save_string_set(catalogue, path("default.str")));
    StringCatalogue loaded;
    fill_defaults(loaded);
    ASSERT_TRUE(load_string_set(loaded, path("default.str")));
    ASSERT_EQ(loaded.language_count(), 1);
    EXPECT_EQ(loaded.language_name(0), String("English"));
    // Only the language was added before saving, so the loaded slot is blank and the text comes
    // from the entry's default.
    EXPECT_EQ(resolve_text(*loaded.find_string(1), 0, false),
              String("This will install <product>.\n\nDo you wish to continue?"));
    crw::ParameterMismatch mismatch;
    EXPECT_TRUE(check_parameters(loaded, mismatch));
}

TEST_F(StringSetTest, EntriesWithoutASectionKeepTheirTranslations) {
    // With a single entry the saved file has only the section S21, which makes it a partial set
    // for the full catalogue below.
    StringCatalogue small;
    small.add_string(21, "Error title", "d", "Error", 0);
    small.add_language("Deutsch");
    small.entry(0).translations[0] = "Fehler";
    ASSERT_TRUE(save_string_set(small, path("small.str")));

    StringCatalogue full;
    fill_defaults(full);
    full.add_language("Old");
    full.find_string(20)->translations[0] = "kept";
    ASSERT_TRUE(load_string_set(full, path("small.str")));
    // The language list is replaced as a whole, while translations are replaced only where a
    // section exists. The text of entry 20, stored under "Old", therefore now stands at index 0
    // under "Deutsch".
    EXPECT_EQ(full.language_count(), 1);
    EXPECT_EQ(full.language_name(0), String("Deutsch"));
    EXPECT_EQ(full.find_string(21)->translations[0], String("Fehler"));
    EXPECT_EQ(full.find_string(20)->translations[0], String("kept"));
}

TEST_F(StringSetTest, SectionsOutsideTheCatalogueAreIgnored) {
    {
        // The inner block destroys the writer before the file is loaded. The file is written by
        // hand because saving a catalogue could not produce a section for a number it lacks.
        GlobFile glob;
        ASSERT_TRUE(glob.create(path("extra.str")));
        glob.write_slot(0);
        crw::Array<String> languages;
        languages.add("Solo");
        glob.value_list("Languages", languages);
        glob.begin_section("S99");
        // value() writes while a slot is being written and reads otherwise. It takes a variable in
        // both directions, hence the named text in place of a literal.
        String text("stray");
        glob.value("L0", text);
        glob.end_section();
        glob.commit_slot();
    }
    StringCatalogue catalogue;
    fill_defaults(catalogue);
    ASSERT_TRUE(load_string_set(catalogue, path("extra.str")));
    EXPECT_EQ(catalogue.language_count(), 1);
    EXPECT_EQ(catalogue.find_string(99), nullptr);
}

TEST_F(StringSetTest, LanguageCountBeyondTheFieldsCannotDriveTheLoop) {
    {
        GlobFile glob;
        ASSERT_TRUE(glob.create(path("huge.str")));
        glob.write_slot(0);
        // The stored count claims two billion languages, but the record has just two fields, the
        // count and one name. Loading must limit the count by the fields present, or it would loop
        // and allocate for languages that aren't there.
        int32_t count = 2000000000;
        glob.value("LanguagesCount", count);
        String name("Only");
        glob.value("Languages0", name);
        glob.commit_slot();
    }
    StringCatalogue catalogue;
    fill_defaults(catalogue);
    ASSERT_TRUE(load_string_set(catalogue, path("huge.str")));
    EXPECT_LE(catalogue.language_count(), 2) << "capped at the record's field count";
    EXPECT_EQ(catalogue.language_name(0), String("Only"));
}

// Each failure has to name the step that failed and the full path. The same message variable is
// reused, so every call must replace the text of the one before.
TEST_F(StringSetTest, FailuresReportTheirMessages) {
    StringCatalogue catalogue;
    fill_defaults(catalogue);
    String message;
    EXPECT_FALSE(load_string_set(catalogue, path("missing.str"), &message));
    EXPECT_EQ(message, String::format("Unable to open file:\n%s", path("missing.str").c_str()));

    // This file opens, but its content is not a string set, so the message speaks of a corrupt
    // file and not of opening.
    write_bytes(path("text.str"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'e', 't', '\n', '!'});
    EXPECT_FALSE(load_string_set(catalogue, path("text.str"), &message));
    EXPECT_EQ(message, String::format("Unable to load corrupt file:\n%s", path("text.str").c_str()));

    {
        // The file is created properly but no slot is written, so opening it works and reading
        // slot 0 is what fails. This too counts as corrupt.
        GlobFile glob;
        ASSERT_TRUE(glob.create(path("noslot.str")));
    }
    EXPECT_FALSE(load_string_set(catalogue, path("noslot.str"), &message));
    EXPECT_EQ(message,
              String::format("Unable to load corrupt file:\n%s", path("noslot.str").c_str()));

    // The parent folders don't exist and saving does not create them, so creating the file fails.
    EXPECT_FALSE(save_string_set(catalogue, path("no/such/folder/x.str"), &message));
    EXPECT_EQ(message, String::format("Unable to create file:\n%s",
                                      path("no/such/folder/x.str").c_str()));
}

}  // namespace
