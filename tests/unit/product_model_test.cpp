// The option table, the product record's start and reset values, the names
// of companies and products with the name dialogue, and the sample batches.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "product/product_record.h"
#include "product/store_names.h"
#include "product/store_sample.h"
#include "product_test_sink.h"

namespace crw {
namespace {

// insert reports false in second for a name already in the set, which catches duplicates. The
// lookup is compared by address, so find_option has to return the very table entry that
// option_spec refers to, not an equal copy.
TEST(ProductOptions, EveryKeyOnceAndFoundByName) {
    std::set<std::string> names;
    for (int32_t i = 0; i < kOptionCount; ++i) {
        const OptionSpec& spec = option_spec(static_cast<Option>(i));
        EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
        EXPECT_EQ(find_option(spec.name), &spec);
    }
    EXPECT_EQ(names.size(), 43u);
    EXPECT_EQ(find_option("File0"), nullptr);
    EXPECT_EQ(find_option("defaultdir"), nullptr);  // value names are matched exactly
}

// Expected values of one numeric option in a new record and after each kind of reset.
struct ValueCase {
    Option id;
    uint32_t start;          // value missing from the key
    uint32_t reset;          // reset with a product selected
    uint32_t reset_without;  // reset with no product selected
};

// A new record and a reset one differ on purpose: GradientFill starts at 0, becomes 1 when reset
// with a product selected and is 0 when reset without one. TitleColor is 0xFFFFFF in all three
// states.
TEST(ProductRecordValues, StartAndResetValues) {
    const ValueCase cases[] = {
        {Option::UseSourceDir, 0, 0, 0},       {Option::TitleColor, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {Option::GradientFill, 0, 1, 0},       {Option::TopColor, 0xFF0000, 0xFF0000, 0xFF0000},
        {Option::BottomColor, 0, 0, 0},        {Option::AskPath, 0, 1, 0},
        {Option::GenerateLog, 0, 1, 0},        {Option::VerifyFiles, 0, 1, 0},
        {Option::Uninstallable, 0, 1, 0},      {Option::KeepFonts, 0, 1, 0},
        {Option::KeepShared, 0, 1, 0},         {Option::UseChecksums, 0, 1, 0},
        {Option::Expunge, 0, 0, 0},            {Option::CompressionStyle, 3, 3, 3},
        {Option::AutoInstall, 0, 0, 0},        {Option::ReadOnly, 0, 0, 0},
    };
    for (const ValueCase& c : cases) {
        const char* name = option_spec(c.id).name;
        // Each state gets its own record, so the values left by one reset cannot hide a value that
        // the other fails to set.
        ProductRecord fresh;
        EXPECT_EQ(fresh.number(c.id), c.start) << name;
        ProductRecord selected;
        reset_options(selected, true);
        EXPECT_EQ(selected.number(c.id), c.reset) << name;
        ProductRecord unselected;
        reset_options(unselected, false);
        EXPECT_EQ(unselected.number(c.id), c.reset_without) << name;
    }
}

TEST(ProductRecordValues, ResetEmptiesTextsAndTableButKeepsMedia) {
    ProductRecord record;
    record.set_text(Option::DefaultDir, "C:\\SRC");
    record.set_text(Option::BatchI1, "echo");
    record.files.rows.add(FileSpecRow());
    record.num_disks = 4;
    record.media_size = 1457664;
    // This has to be read before the reset, which gives StringSet the text "default.str" instead
    // of emptying it like the two texts set above.
    EXPECT_STREQ(record.text(Option::StringSet).c_str(), "");  // start value: empty text
    reset_options(record, true);
    EXPECT_STREQ(record.text(Option::DefaultDir).c_str(), "");
    EXPECT_STREQ(record.text(Option::BatchI1).c_str(), "");
    EXPECT_STREQ(record.text(Option::StringSet).c_str(), "default.str");
    EXPECT_EQ(record.files.size(), 0);
    // The disk count and media size are not part of what reset_options clears, so both keep the
    // values assigned above.
    EXPECT_EQ(record.num_disks, 4u);
    EXPECT_EQ(record.media_size, 1457664u);
}

// Periods, slashes, backslashes, tabs and the byte 0xE9 outside ASCII are refused, and so is the
// empty name; spaces, hyphens, underscores and the exclamation mark pass.
TEST(StoreNames, AllowedCharacters) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"Sales_Dept-2!", true},  {"Sample Company", true}, {"A", true},  {"Sales.Dept", false},
        {"", false},              {"a\\b", false},          {"x/y", false}, {"caf\xE9", false},
        {"tab\there", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_store_name(c.name), c.valid) << c.name;
    // The length limit is inclusive: 64 characters pass and 65 fail. The name dialogue is given
    // the same limit of 64.
    String longest, too_long;
    for (int i = 0; i < 64; ++i) longest += 'n';
    too_long = longest + "n";
    EXPECT_TRUE(valid_store_name(longest));
    EXPECT_FALSE(valid_store_name(too_long));
}

TEST(StoreNames, DialogueReopensUntilValidOrCancelled) {
    test::RecordingSink sink;
    // The first two entries are invalid, so the dialogue opens three times and reports two errors
    // before the third entry is returned. An empty entry counts as a wrong name here, not as
    // cancelling.
    sink.names = {"Sales.Dept", "", "Sales_Dept-2!"};
    String name = prompt_for_name(kKindCompany, kNewCompanyDescription, false, sink);
    EXPECT_STREQ(name.c_str(), "Sales_Dept-2!");
    ASSERT_EQ(sink.name_dialogues.size(), 3u);
    // Reopening must not change the title or the prompt, so all three recorded dialogues are
    // compared with the same text.
    for (const std::string& dialogue : sink.name_dialogues)
        EXPECT_EQ(dialogue, std::string("Create New Company|Enter the name of the new Company you wish to create.  ") +
                                kNewCompanyDescription);
    ASSERT_EQ(sink.errors.size(), 2u);
    EXPECT_EQ(sink.errors[0], "The Company Name can only contain letters, digits, spaces, and underscores.");
    EXPECT_EQ(sink.last_name_limit, 64);

    test::RecordingSink copy_sink;  // nothing scripted: the user cancels
    // Cancelling also yields an empty name, but after a single dialogue and with no error, so
    // callers can take an empty result as "stop".
    EXPECT_TRUE(prompt_for_name(kKindProduct, kCopyProductDescription, true, copy_sink).empty());
    ASSERT_EQ(copy_sink.name_dialogues.size(), 1u);
    // The first 21 characters are the title, the separator and the first letter of the prompt;
    // this checks that the copy flag selects another title.
    EXPECT_EQ(copy_sink.name_dialogues[0].substr(0, 21), "Copy to New Product|E");
    EXPECT_TRUE(copy_sink.errors.empty());
}

TEST(StoreNames, DuplicatesIgnoreLetterCase) {
    Array<String> names;
    names.add("Sample Product");
    EXPECT_TRUE(contains_name(names, "sample product"));
    // Whole names are compared: a stored name that is only the beginning of the one sought is no
    // duplicate.
    EXPECT_FALSE(contains_name(names, "Sample Product 2"));
}

TEST(StoreSample, DemonstrationBatches) {
    // values and titles are indexed by batch number, so both need an entry for every batch below
    // kSampleBatchCount, in the same order.
    const char* values[] = {"BatchI1", "BatchI2", "BatchI3", "BatchU1", "BatchU2"};
    const char* titles[] = {"Pre-Installation", "Post-Installation", "Installation-Exit", "Pre-Uninstallation",
                            "Post-Uninstallation"};
    for (int32_t i = 0; i < kSampleBatchCount; ++i) {
        EXPECT_STREQ(sample_batch_value(i), values[i]);
        String text = sample_batch_text(i);
        // The head goes through String::format, so %% stands for one percent sign in the batch
        // text. The tail below is a plain string and has single ones.
        String head = String::format("echo %s Batch\necho BootDrive: %%BootDrive%%\necho DeviceDir: %%DeviceDir%%\n",
                                     titles[i]);
        EXPECT_TRUE(text.starts_with(head)) << text.c_str();
        String tail = "echo StartupDir: %StartupDir%\necho SystemDir: %SystemDir%\npause";
        EXPECT_STREQ(text.substr(text.length() - tail.length()).c_str(), tail.c_str());
        int lines = 0;
        for (int32_t k = 0; k < text.length(); ++k) lines += text[k] == '\n';
        EXPECT_EQ(lines, 20);  // title and 19 variables, "pause" without a line feed
        EXPECT_GE(text.find("echo InstallerFilename: %InstallerFilename%\n"), 0);
        EXPECT_GE(text.find("echo SMProgramsDir: %SMProgramsDir%\n"), 0);
    }
    // Index 5 is one past the five names above and gives an empty text.
    EXPECT_STREQ(sample_batch_value(5), "");
}

}  // namespace
}  // namespace crw
