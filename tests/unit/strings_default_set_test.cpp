// The default.str that the build writes next to the builder: one language,
// "English", a section for every catalogue entry, blank translations, so
// every text resolves to its English default.
#include <gtest/gtest.h>

#include "records/glob_file.h"
#include "records_test_support.h"
#include "strings/catalogue.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"

namespace {

TEST(DefaultStringSet, HoldsEnglishWithBlankTranslationsForEveryEntry) {
    // There is no fixture here to set the fatal mode, so the test does it itself.
    crw::set_fatal_mode(crw::FatalMode::Throw);
    const crw::String path(CRW_DEFAULT_STR_PATH);
    crw::StringCatalogue catalogue;
    // The entries have to exist before loading, because sections are read only for numbers the
    // catalogue already holds.
    crw::add_default_strings(catalogue);
    crw::String message;
    ASSERT_TRUE(load_string_set(catalogue, path, &message)) << message.c_str();
    ASSERT_EQ(catalogue.language_count(), 1);
    EXPECT_EQ(catalogue.language_name(0), crw::String("English"));
    for (int32_t i = 0; i < catalogue.entry_count(); ++i) {
        const crw::InterfaceString& entry = catalogue.entry(i);
        ASSERT_EQ(entry.translations.size(), 1) << entry.number;
        EXPECT_TRUE(entry.translations[0].empty()) << entry.number;
        // A blank translation yields the default, still trimmed by the entry's flags. Only the
        // trailing side is imitated here, so a default with the leading flag must not begin with
        // white space.
        crw::String expected = entry.default_text;
        if (entry.flags & crw::kStringTrimTrailing) expected.trim(crw::TrimSide::Right);
        EXPECT_EQ(resolve_text(entry, 0, false), expected) << entry.number;
    }
    crw::ParameterMismatch mismatch;
    EXPECT_TRUE(check_parameters(catalogue, mismatch));

    // Reads the file a second time at field level. Loading passes over an entry without a section
    // and leaves its new slot blank, so the checks above can't tell a missing section from a blank
    // text.
    crw::GlobFile glob;
    ASSERT_EQ(glob.open(path), crw::kGlobOpened);
    ASSERT_TRUE(glob.read_slot(0));
    for (int32_t i = 0; i < catalogue.entry_count(); ++i) {
        const crw::String section = crw::String::format("S%d", catalogue.entry(i).number);
        ASSERT_TRUE(glob.begin_section(section)) << section.c_str();
        crw::String text("not read");
        EXPECT_TRUE(glob.value("L0", text)) << section.c_str();
        glob.end_section();
    }
}

}  // namespace
