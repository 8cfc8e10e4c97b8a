// Every refusal of the build, one row each: the exact message, the field or
// cell that receives the focus, and nothing written.
#include <functional>

#include "builder/build_messages.h"
#include "builder_test_product.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"

namespace crw::test {
namespace {

enum class FocusKind { None, Option, FileTable, Cell };

struct Refusal {
    const char* name;
    std::function<void(BuildTest&)> setup;
    std::function<std::string(BuildTest&)> message;
    FocusKind focus = FocusKind::None;
    Option option = Option::TargetFile;
    int32_t row = -1;
    FileSpecColumn column = FileSpecColumn::Filename;
    builder::BuildOutcome outcome = builder::BuildOutcome::Refused;
};

auto fixed(const char* t) {
    return [t](BuildTest&) { return std::string(t); };
}
void set(BuildTest& t, Option o, const char* v) { t.session.record.set_text(o, v); }

const std::string kInvalid = " is invalid.\n\n";
const std::string kCharacters = "It cannot contain any of the following characters:\n/\"<>|;";

class BuildRefusal : public BuildTest, public ::testing::WithParamInterface<Refusal> {
public:
    // Gives the test's fixture to the row functions.
    void run_row() {
        const Refusal& r = GetParam();
        add_file("a.txt", "alpha");
        r.setup(*this);
        const builder::BuildResult result = build();
        EXPECT_EQ(result.outcome, r.outcome);
        ASSERT_EQ(ui.sink.errors.size(), 1u);
        EXPECT_EQ(ui.sink.errors[0], r.message(*this));
        switch (r.focus) {
            case FocusKind::None:
                EXPECT_TRUE(ui.option_focuses.empty());
                EXPECT_TRUE(ui.sink.focuses.empty());
                EXPECT_EQ(ui.file_table_focuses, 0);
                break;
            case FocusKind::Option:
                ASSERT_EQ(ui.option_focuses.size(), 1u);
                EXPECT_EQ(ui.option_focuses[0], r.option);
                break;
            case FocusKind::FileTable: EXPECT_EQ(ui.file_table_focuses, 1); break;
            case FocusKind::Cell:
                ASSERT_EQ(ui.sink.focuses.size(), 1u);
                EXPECT_EQ(ui.sink.focuses[0].target, FocusTarget::FileSpecCell);
                EXPECT_EQ(ui.sink.focuses[0].row, r.row);
                EXPECT_EQ(ui.sink.focuses[0].column, r.column);
                break;
        }
        if (r.outcome == builder::BuildOutcome::Refused) {
            EXPECT_TRUE(output_empty());
        }
        EXPECT_FALSE(ui.open) << "a progress window stayed open";
        EXPECT_TRUE(ui.summaries.empty());
    }
};

TEST_P(BuildRefusal, ShowsTheMessageAndFocusesTheField) { run_row(); }

const Refusal kRefusals[] = {
    {"NoTarget", [](BuildTest& t) { set(t, Option::TargetFile, ""); }, fixed(builder::kMessageNoTarget),
     FocusKind::Option, Option::TargetFile},
    {"BitmapMissing",
     [](BuildTest& t) { t.session.record.set_text(Option::BackgroundImage, BuildTest::win(t.source_dir + "none.bmp")); },
     [](BuildTest& t) { return "Unable to load the background bitmap:\n" + std::string(BuildTest::win(t.source_dir + "none.bmp").c_str()); },
     FocusKind::Option, Option::BackgroundImage},
    {"ProgramFiles", [](BuildTest& t) { set(t, Option::InstallDir, " program FILES\\Acme "); },
     fixed(builder::kMessageProgramFiles), FocusKind::Option, Option::InstallDir},
    {"OsTagWithExpunge",
     [](BuildTest& t) {
         set(t, Option::InstallDir, "<os>\\Tools");
         t.session.record.set_number(Option::Expunge, 1);
     },
     fixed(builder::kMessageExpungeWithOs), FocusKind::Option, Option::Expunge},
    {"UpperOsTagWithExpunge",
     [](BuildTest& t) {
         set(t, Option::InstallDir, "<OS>\\Tools");
         t.session.record.set_number(Option::Expunge, 1);
     },
     fixed(builder::kMessageExpungeWithOs), FocusKind::Option, Option::Expunge},
    {"MasterBelowIsChecked", [](BuildTest& t) { set(t, Option::InstallDir, "<master>\\Tools"); },
     [](BuildTest&) { return "The default installation directory \"<master>\\Tools\"" + kInvalid + kCharacters; },
     FocusKind::Option, Option::InstallDir},
    {"TwoColons", [](BuildTest& t) { set(t, Option::InstallDir, "a:b:c"); },
     [](BuildTest&) { return "The default installation directory \"a:b:c\"" + kInvalid + "It cannot contain more than one colon."; },
     FocusKind::Option, Option::InstallDir},
    {"StartMenuPrograms", [](BuildTest& t) { set(t, Option::StartMenu, "Programs\\Acme"); },
     fixed(builder::kMessageStartMenuPrograms), FocusKind::Option, Option::StartMenu},
    {"StartMenuDrive", [](BuildTest& t) { set(t, Option::StartMenu, "C:Acme"); },
     [](BuildTest&) { return "The start menu directory \"C:Acme\"" + kInvalid + "It cannot contain drive information."; },
     FocusKind::Option, Option::StartMenu},
    {"StartMenuBackslash", [](BuildTest& t) { set(t, Option::StartMenu, "\\Acme"); },
     [](BuildTest&) { return "The start menu directory \"\\Acme\"" + kInvalid + "The path cannot begin with a backslash."; },
     FocusKind::Option, Option::StartMenu},
    {"RegistryCharacters",
     [](BuildTest& t) {
         t.session.record.set_number(Option::UseRegistry, 1);
         set(t, Option::AppRegistry, "Soft|ware %s%n");
     },
     [](BuildTest&) { return "The product registry subpath \"Soft|ware %s%n\"" + kInvalid + kCharacters; },
     FocusKind::Option, Option::AppRegistry},
    {"UninstallDrive", [](BuildTest& t) { set(t, Option::UninstallDir, "C:Uninst"); },
     [](BuildTest&) { return std::string(String::format(builder::kMessageUninstallDir, "C:Uninst").c_str()); },
     FocusKind::Option, Option::UninstallDir},
    {"UninstallSemicolon", [](BuildTest& t) { set(t, Option::UninstallDir, "\"Un;inst\""); },
     [](BuildTest&) { return std::string(String::format(builder::kMessageUninstallDir, "Un;inst").c_str()); },
     FocusKind::Option, Option::UninstallDir},
    {"StringSetMissing", [](BuildTest& t) { set(t, Option::StringSet, "missing.str"); },
     [](BuildTest& t) { return "Unable to open file:\n" + std::string(t.environment.builder_dir.c_str()) + "missing.str"; }},
    {"StubMissing", [](BuildTest& t) { std::filesystem::remove(t.builder_dir + "CRX-P.EXE"); },
     [](BuildTest& t) {
         return "Unable to open required file '" + std::string(t.environment.builder_dir.c_str()) +
                "CRX-P.EXE'.  Make sure this file exists.";
     }},
    {"StubNotPe", [](BuildTest& t) { write_bytes(t.builder_dir + "CRX-P.EXE", "MZ not a program"); },
     [](BuildTest& t) { return "Unable to examine the installer:\n" + std::string(t.environment.builder_dir.c_str()) + "CRX-P.EXE"; }},
    {"IconMissing",
     [](BuildTest& t) { t.session.record.set_text(Option::ArchiveIcon, BuildTest::win(t.source_dir + "none.ico")); },
     [](BuildTest& t) { return "The icon file does not exist:\n" + std::string(BuildTest::win(t.source_dir + "none.ico").c_str()); },
     FocusKind::Option, Option::ArchiveIcon},
    {"SharedNotUninstallable", [](BuildTest& t) { t.add_file("shared.dll", "s", kFileTypeShared); },
     fixed(builder::kMessageSharedNotUninstallable), FocusKind::Cell, Option::TargetFile, 1, FileSpecColumn::Type},
    {"SecondEula",
     [](BuildTest& t) {
         t.add_file("eula1.txt", "first", kFileTypeEula);
         t.add_file("eula2.txt", "second", kFileTypeEula);
     },
     fixed(builder::kMessageSecondEula), FocusKind::Cell, Option::TargetFile, 2, FileSpecColumn::Type},
    {"SecondReadme",
     [](BuildTest& t) {
         t.add_file("r1.txt", "first", kFileTypeReadme);
         t.add_file("r2.txt", "second", kFileTypeReadme);
     },
     fixed(builder::kMessageSecondReadme), FocusKind::Cell, Option::TargetFile, 2, FileSpecColumn::Type},
    {"TypeNotSet", [](BuildTest& t) { t.add_file("b.txt", "b").type = kCellUnset; },
     [](BuildTest& t) { return "File type must be specified for:\n" + std::string(BuildTest::win(t.source_dir + "b.txt").c_str()); },
     FocusKind::Cell, Option::TargetFile, 1, FileSpecColumn::Type},
    {"FontWithoutDescription", [](BuildTest& t) { t.add_file("font.ttf", "f", kFileTypeFont); },
     [](BuildTest& t) {
         return "You must enter a description for the font:\n" + std::string(BuildTest::win(t.source_dir + "font.ttf").c_str());
     },
     FocusKind::Cell, Option::TargetFile, 1, FileSpecColumn::Description},
    {"NothingFound",
     [](BuildTest& t) {
         t.session.record.files.clear();
         t.session.record.set_number(Option::UseSourceDir, 1);
         std::filesystem::remove(t.source_dir + "a.txt");
     },
     fixed(builder::kMessageNothingFound), FocusKind::FileTable},
    {"OverTheSizeLimit",
     [](BuildTest& t) {
         t.add_file("big.bin", "");
         std::filesystem::resize_file(t.source_dir + "big.bin", (1LL << 30) + 1 - 5);
     },
     fixed("The total size of all files in the archive is 1.00 GB.  The maximum size allowed is 1.00 GB.")},
    {"StubSectionCount",
     [](BuildTest& t) {
         String image = t.stub;
         image.bytes()[testing::kTestPeOffset + 6] = 3;
         write_bytes(t.builder_dir + "CRX-P.EXE", std::string(image.c_str(), image.length()));
     },
     [](BuildTest& t) { return "The file \"" + std::string(t.environment.builder_dir.c_str()) + "CRX-P.EXE\" is corrupt."; }},
    {"OutputNotCreatable",
     [](BuildTest& t) { t.session.record.set_text(Option::TargetFile, BuildTest::win(t.output_dir + "no/such/dir/Setup.exe")); },
     [](BuildTest& t) { return "Unable to create output file: " + std::string(BuildTest::win(t.output_dir + "no/such/dir/Setup.exe").c_str()); },
     FocusKind::Option, Option::TargetFile, -1, FileSpecColumn::Filename, builder::BuildOutcome::OutputFailed},
};

INSTANTIATE_TEST_SUITE_P(Table, BuildRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The size limit itself: exactly 2^30 bytes pass the check (the build then
// cannot hold them in one buffer with the room for the records: the memory
// refusal, not the size refusal).
TEST_F(BuildTest, ExactlyTheSizeLimitPassesTheSizeCheck) {
    add_file("big.bin", "");
    std::filesystem::resize_file(source_dir + "big.bin", 1LL << 30);
    EXPECT_EQ(build().outcome, builder::BuildOutcome::Refused);
    ASSERT_EQ(ui.sink.errors.size(), 1u);
    EXPECT_EQ(ui.sink.errors[0], "Failed to allocate enough memory to hold the entire archive (1.00 GB).  "
                                 "The archive cannot be built.");
    EXPECT_TRUE(output_empty());
}

TEST_F(BuildTest, ProblemsAnsweredNoFocusTheFileTable) {
    add_file("a.txt", "alpha");
    add_file("SETUP.exe", "not the archive");
    EXPECT_EQ(build().outcome, builder::BuildOutcome::Refused);
    ASSERT_EQ(ui.sink.questions.size(), 1u);
    EXPECT_EQ(ui.sink.questions[0],
              "KRAT|The following problems occurred with your file specification:\n\nThe archive filename "
              "'Setup.exe' also appears in your file specification. This can cause problems if the user installs "
              "the product in the same directory where the archive is located.\n\nDo you want to proceed anyway?");
    EXPECT_EQ(ui.file_table_focuses, 1);
    EXPECT_TRUE(output_empty());
}

TEST_F(BuildTest, ParametersOutOfOrderOpenTheStringEditor) {
    add_file("a.txt", "alpha");
    // A string set whose first translation of a string with parameters swaps them.
    StringCatalogue edited;
    add_default_strings(edited);
    ASSERT_TRUE(load_string_set(edited, environment.builder_dir + "default.str"));
    int32_t index = -1;
    for (int32_t i = 0; i < edited.entry_count() && index < 0; ++i)
        if (parameter_signature(edited.entry(i).default_text).length() >= 1) index = i;
    ASSERT_GE(index, 0);
    InterfaceString& entry = edited.entry(index);
    if (edited.language_count() == 0) edited.add_language("English");
    entry.translations[0] = "%Q broken";
    ASSERT_TRUE(save_string_set(edited, environment.builder_dir + "bad.str"));
    session.record.set_text(Option::StringSet, "bad.str");

    EXPECT_EQ(build().outcome, builder::BuildOutcome::Refused);
    ASSERT_EQ(ui.sink.errors.size(), 1u);
    EXPECT_EQ(ui.sink.errors[0], std::string(String::format(builder::kMessageParameterOrder, entry.name.c_str(), 1, 1).c_str()));
    ASSERT_EQ(ui.editor_openings.size(), 1u);
    EXPECT_EQ(ui.editor_openings[0], std::make_pair(index, 0));
    EXPECT_TRUE(output_empty());
}

TEST_F(BuildTest, CancellingTheMediaSizeStopsSilently) {
    add_file("a.txt", "alpha");
    session.record.media_size = 1457000;
    ui.media_answer = -1;
    EXPECT_EQ(build().outcome, builder::BuildOutcome::Cancelled);
    EXPECT_EQ(ui.offered_media_size, 1457000u);
    EXPECT_TRUE(ui.sink.errors.empty());
    EXPECT_TRUE(output_empty());
    EXPECT_EQ(session.record.media_size, 1457000u);
}

TEST_F(BuildTest, AbortingTheGatheringStopsSilentlyAndNoGoesOn) {
    add_file("a.txt", "alpha");
    add_file("b.txt", "beta");
    ui.cancel_at_update = 2;
    ui.abort_answers = {true};
    EXPECT_EQ(build().outcome, builder::BuildOutcome::Cancelled);
    EXPECT_TRUE(ui.sink.errors.empty());
    EXPECT_TRUE(output_empty());
    EXPECT_FALSE(ui.open);

    RecordingBuildUi again;
    again.cancel_at_update = 1;
    again.abort_answers = {false};
    EXPECT_EQ(builder::build_archive(session, again, environment).outcome, builder::BuildOutcome::Built);
    EXPECT_TRUE(again.cancel_cleared);
}

TEST_F(BuildTest, SelfExtractorLargerThanTheMediaIsRefused) {
    add_file("a.txt", "alpha");
    ui.media_answer = 5000;
    EXPECT_EQ(build().outcome, builder::BuildOutcome::Refused);
    ASSERT_EQ(ui.sink.errors.size(), 1u);
    const std::string& m = ui.sink.errors[0];
    EXPECT_EQ(m.rfind("The self-extractor's size (", 0), 0u) << m;
    EXPECT_NE(m.find(") is larger than the media size you specified (5000).  The media must be large enough"),
              std::string::npos) << m;
    EXPECT_TRUE(output_empty());
}

}  // namespace
}  // namespace crw::test
