// Archives the pipeline builds, read back with the stub's own readers: the
// settings that the option steps complete, the file records of the file
// loop, spanning over floppy-size media, the summary, write failures.
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <cstdio>
#include <random>

#include "archive/archive_format.h"
#include "builder/build_summary.h"
#include "builder_read_back.h"
#include "builder_test_product.h"
#include "core/format_size.h"
#include "core/number_format.h"
#include "tools/inspector/archive_inspection.h"

namespace crw::test {
namespace {

// A test adds files, sets options and the answers the recording UI will give, and then builds.
// After that it looks at the archive as read back, at the product record that the build updated,
// and at what the UI was shown.
class BuiltArchive : public BuildTest {
public:
    // Builds and reads the archive back in one step for tests that expect a quiet build. The
    // checks are EXPECTs, so a build with an unexpected outcome still goes on to the reading, and
    // the reader's message is reported too.
    ReadBack built(builder::BuildOutcome expected = builder::BuildOutcome::Built) {
        const builder::BuildResult result = build();
        EXPECT_EQ(result.outcome, expected);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(ui.sink.errors.empty()) << ui.sink.errors.front();
        // The folder is passed along because a spanned archive continues in other files beside
        // Setup.exe.
        ReadBack rb = read_back(read_bytes(output_dir + "Setup.exe"), win(output_dir) + "\\");
        // A question counts as a failure here. A test that expects one has to call build() itself,
        // as the one for the missing extension does.
        if (!ui.sink.questions.empty()) ADD_FAILURE() << ui.sink.questions[0];
        EXPECT_TRUE(rb.ok) << rb.error;
        return rb;
    }
    // The pointer leads into rb.files and is good only while rb lives. It is null for an unknown
    // name, so callers assert before they use it.
    const ReadBackFile* find(const ReadBack& rb, const std::string& name) {
        for (const ReadBackFile& f : rb.files)
            if (f.name == name) return &f;
        return nullptr;
    }
};

TEST_F(BuiltArchive, PassesTheInspectorAndCarriesEveryFile) {
    add_file("a.txt", "alpha");
    add_file("sub/b.txt", std::string(5000, 'b'));
    const ReadBack rb = built();
    ASSERT_EQ(rb.files.size(), 2u);
    EXPECT_EQ(rb.files[0].name, "a.txt");
    EXPECT_EQ(rb.files[0].data, "alpha");
    EXPECT_EQ(rb.files[1].name, "sub\\b.txt");
    EXPECT_EQ(rb.files[1].data, std::string(5000, 'b'));
    // No compression style is set in this test, so the fixture's product is packed. Tests that
    // work out the payload size by hand switch packing off.
    EXPECT_EQ(rb.settings.flags & archive::kFlagPacked, archive::kFlagPacked);
    EXPECT_EQ(rb.settings.product, "Widget");
    EXPECT_EQ(rb.settings.company, "Acme");
    EXPECT_EQ(rb.settings.span_prefix, "Disk");
    // A second, independent look at the same file on disk: the inspector must accept what
    // read_back accepted.
    const inspector::Inspection inspection = inspector::inspect_archive(win(output_dir + "Setup.exe"));
    EXPECT_EQ(inspection.exit_code, 0) << inspection.error.c_str() << inspection.listing.c_str();
    // The build writes the number of disks back into the product record; without spanning it is 1.
    EXPECT_EQ(session.record.num_disks, 1u);
}

// The option values as the settings block carries them.
TEST_F(BuiltArchive, CompletesTheDirectoryAndRegistryOptions) {
    struct Case {
        const char* company;
        const char* install_dir;
        const char* start_menu;
        bool use_registry;
        const char* app_registry;
        const char* uninstall_dir;
        const char* want_install, *want_start, *want_registry, *want_uninstall;
    };
    // An empty install folder becomes the product name. An empty registry path becomes company and
    // product, or the product alone when the company is "None". With the registry switched off
    // even a given path is dropped. Blanks and quotes around a value go, so the third kind of
    // padding, " \" Sub \" ", ends up as "Sub".
    const Case cases[] = {
        {"Acme", "", "programs\\Acme", true, "", "\\Uninst", "Widget", "programs\\Acme", "Acme\\Widget", "\\Uninst"},
        {"None", " <MASTER> ", "Acme\\Programs", true, "", " \" Sub \" ", "<MASTER>", "Acme\\Programs", "Widget", "Sub"},
        {"None", "<os>\\Tools", "", false, "Ignored", "", "<os>\\Tools", "", "", ""},
        {"Acme", "Acme\\Tools", "", true, " Soft\\Acme ", "", "Acme\\Tools", "", "Soft\\Acme", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.install_dir);
        session.company = c.company;
        ProductRecord& r = session.record;
        // All rows share one session and one output file. The file list is cleared and each option
        // set again, so nothing carries over from the row before.
        r.files.clear();
        r.set_text(Option::InstallDir, c.install_dir);
        r.set_text(Option::StartMenu, c.start_menu);
        r.set_number(Option::UseRegistry, c.use_registry);
        r.set_text(Option::AppRegistry, c.app_registry);
        r.set_text(Option::UninstallDir, c.uninstall_dir);
        add_file("a.txt", "alpha");
        const ReadBack rb = built();
        EXPECT_EQ(rb.settings.install_dir, c.want_install);
        EXPECT_EQ(rb.settings.start_menu, c.want_start);
        EXPECT_EQ(rb.settings.registry_path, c.want_registry);
        EXPECT_EQ(rb.settings.uninstall_subdir, c.want_uninstall);
        // "None" stands for no company and is stored as an empty text.
        EXPECT_EQ(rb.settings.company, std::string(c.company) == "None" ? "" : c.company);
    }
}

TEST_F(BuiltArchive, FileLoopRules) {
    add_file("a.txt", "alpha");
    add_file("a.txt", "alpha");                            // the same file again: one record
    // The same file may be listed once as a normal file and once as the read-me: the first becomes
    // a record, the second a text in the settings. The blanks and line ends at its end are trimmed
    // there, leaving "Read me".
    add_file("readme.txt", "Read me \r\n\t ");             // Normal ...
    add_file("readme.txt", "Read me \r\n\t ", kFileTypeReadme);  // ... and Readme
    add_file("empty-eula.txt", "", kFileTypeEula);         // first EULA empty: the second is taken
    add_file("eula.txt", "Licence\n", kFileTypeEula);
    // The returned reference points to the row in the list. Each row is completed before the next
    // add_file, since a reference into a growing list may not survive another addition.
    FileSpecRow& font = add_file("fonts/Serif", "font bytes", kFileTypeFont);
    font.description = "Serif Regular";
    FileSpecRow& program = add_file("bin/tool.exe", "program");
    program.desktop = true;
    program.start_menu = true;
    program.leave = true;
    program.install_mode = kInstallOverwriteOnly;
    // The icon is only written to disk, not listed as a file; the build has to pick it up from the
    // program's icon field.
    write_bytes(source_dir + "icons/tool.ico", "icon");
    program.icon = win(source_dir + "icons/tool.ico");
    FileSpecRow& shared = add_file("lib/shared.dll", "shared");
    shared.type = kFileTypeShared;
    shared.desktop = true;  // not kept for a shared file
    session.record.set_number(Option::Uninstallable, 1);
    // A file outside the source folder keeps only its name.
    const std::string outside = root + "elsewhere/far.txt";
    write_bytes(outside, "far");
    // This row is made by hand because its path lies outside source_dir.
    FileSpecRow far;
    far.filename = win(outside);
    session.record.files.rows.add(far);

    const ReadBack rb = built();
    // Ten rows give seven records. The second a.txt, the read-me and the two licence rows make
    // none, and the shortcut's icon adds one: 10 - 4 + 1 = 7.
    ASSERT_EQ(rb.files.size(), 7u);
    EXPECT_EQ(rb.settings.readme, "Read me");
    EXPECT_EQ(rb.settings.licence, "Licence");
    // A font loses its folder and gains the missing extension, so "fonts/Serif" is stored as
    // "Serif.TTF". The shared library below loses its folder too, while the program keeps "bin\".
    const ReadBackFile* f = find(rb, "Serif.TTF");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, archive::kTypeFont);
    EXPECT_EQ(f->text, "Serif Regular");
    f = find(rb, "bin\\tool.exe");
    ASSERT_NE(f, nullptr);
    // The three switches and the install mode each give one bit of the same word, 0x2B together.
    EXPECT_EQ(f->flags, 0x1u | 0x2u | 0x20u | 8u);
    // With no description set, the shortcut text is made from the file name. The icon field holds
    // the bare name, although the icon's own record keeps its folder.
    EXPECT_EQ(f->text, "Shortcut to tool.exe");
    EXPECT_EQ(f->icon, "tool.ico");
    f = find(rb, "shared.dll");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, archive::kTypeShared);
    EXPECT_EQ(f->flags, 0u);
    EXPECT_NE(find(rb, "far.txt"), nullptr);
    EXPECT_NE(find(rb, "readme.txt"), nullptr);
    EXPECT_NE(find(rb, "a.txt"), nullptr);
    f = find(rb, "icons\\tool.ico");  // the shortcut's icon file travels too
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->flags, archive::kFileShortcutIcon);
    // Records, the licence and the read-me.
    EXPECT_NE(ui.summaries.at(0).find("\nNumber of files in archive:\t9 ("), std::string::npos);
}

// The extension added is ".EXE", and the listed file "setup.EXE" has the same name apart from
// case. That brings up a question, and the queued answer lets the build go on.
TEST_F(BuiltArchive, TargetWithoutExtensionIsWrittenAsExe) {
    add_file("a.txt", "alpha");
    add_file("setup.EXE", "same name");
    session.record.set_text(Option::TargetFile, win(output_dir + "Setup"));
    ui.sink.answers = {true};
    const builder::BuildResult result = build();
    EXPECT_EQ(result.outcome, builder::BuildOutcome::Built);
    ASSERT_EQ(ui.sink.questions.size(), 1u);
    EXPECT_NE(ui.sink.questions[0].find("'Setup.EXE' also appears"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(output_dir + "Setup.EXE"));
    EXPECT_EQ(std::string(result.archive_path.c_str()), std::string(win(output_dir + "Setup.EXE").c_str()));
}

// With M = 1,457,000 the executable holds the stub and the largest multiple
// of 4096 that fits; the rest goes to Disk2.CRX, Disk3.CRX, ... of M bytes.
TEST_F(BuiltArchive, FloppySizeMediaSpansTheArchive) {
    // A fixed seed gives the same bytes in each run. With packing off, 3,300,000 bytes on media of
    // 1,457,000 need three disks at least.
    std::mt19937 random(7);
    std::string noise(3'300'000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    add_file("noise.bin", noise);
    session.record.set_number(Option::CompressionStyle, 0);
    // These two are what the user enters in the media dialog; the prefix replaces the default
    // "Disk" in the names of the parts.
    ui.media_answer = 1457000;
    ui.new_prefix = "Part";
    const ReadBack rb = built();
    // The dialog opens with the largest signed 32-bit number as its size, before the answer above
    // takes its place.
    EXPECT_EQ(ui.offered_media_size, 2147483647u);
    const int64_t stub_length = stub.length();
    // The integer division rounds down to whole blocks. A stub of 100,000 bytes would leave
    // 1,357,000, which holds 331 blocks or 1,355,776 bytes, so the executable would be a little
    // smaller than the medium.
    const int64_t first = (1457000 - stub_length) / 4096 * 4096;
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(output_dir + "Setup.exe")), stub_length + first);
    // What is spread over the disks: the header of 24 bytes, the settings and the payload. The
    // stub is not counted, as it lies in the executable only.
    const int64_t content = 24 + rb.header.settings_length + rb.settings.payload_length;
    int64_t remaining = content - first;
    int k = 2;
    // The executable is disk 1, so the parts start at 2. Each is full except the last, which takes
    // what remains. After the loop k is the first number not used, and k - 1 is the number of
    // disks.
    for (; remaining > 0; ++k) {
        const std::string part = output_dir + "Part" + std::to_string(k) + ".CRX";
        ASSERT_TRUE(std::filesystem::exists(part)) << part;
        EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(part)), std::min<int64_t>(1457000, remaining));
        remaining -= 1457000;
    }
    EXPECT_FALSE(std::filesystem::exists(output_dir + "Part" + std::to_string(k) + ".CRX"));
    EXPECT_EQ(rb.parts, k - 1);
    ASSERT_EQ(rb.files.size(), 1u);
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of noise.
    EXPECT_TRUE(rb.files[0].data == noise);
    EXPECT_EQ(session.record.media_size, 1457000u);
    EXPECT_EQ(session.record.num_disks, static_cast<uint32_t>(k - 1));
    EXPECT_NE(ui.summaries.at(0).find("\nNumber of disks required:\t" + std::to_string(k - 1)), std::string::npos);
}

// Uses the program's own formatting, so the summary tests check which amounts are shown and not
// how a number is written.
std::string bytes_text(int64_t n) {
    return std::string(format_grouped(n).c_str()) + " bytes (" + format_size(n).c_str() + ")";
}

// The whole summary of a known product; every number is worked out here
// from the archive as read back. The tick counter moves 10 ms per reading:
// start, gathering end, packing start, writing start and end give a build
// time of 10 + 20 ms.
TEST_F(BuiltArchive, SummaryOfAnUnpackedBuild) {
    add_file("a.txt", "alpha");
    add_file("b.txt", std::string(3000, 'b'));
    add_file("read.txt", "read me", kFileTypeReadme);
    // Unpacked, so the payload can be worked out from the records by hand in the last check.
    session.record.set_number(Option::CompressionStyle, 0);
    const ReadBack rb = built();
    ASSERT_EQ(ui.summaries.size(), 1u);
    EXPECT_TRUE(ui.run_offered);
    const int64_t stub_length = stub.length();
    const int64_t settings = rb.header.settings_length;
    const int64_t payload = rb.settings.payload_length;
    // The settings are written again to get their plain length. The header gives the stored
    // length, which need not be the same.
    const int64_t raw_settings = archive::write_settings_block(rb.settings).length();
    // The uncompressed total, on which the speed and the average per file are based. The speed
    // multiplies by 1000 before it divides by 30, since dividing first would lose the remainder:
    // 3100 bytes give 103,333 per second and not 103,000.
    const int64_t u = payload + raw_settings;
    // Three files are reported although the read-me lies in the settings and only two are in the
    // payload. The minimum media size leaves out the payload, because that part can be spread over
    // further disks.
    const std::string expected =
        "Your self-extracting archive has been created successfully.\n\n"
        "Self-Extractor overhead:\t" + bytes_text(stub_length + 24) +
        "\nData size:\t" + bytes_text(payload + settings) +
        "\nFinal size:\t" + bytes_text(stub_length + 24 + settings + payload) +
        "\nTotal build time:\t30 milliseconds (" + format_size(u * 1000 / 30).c_str() + "/s)" +
        "\nNumber of files in archive:\t3 (" + format_size(u / 3).c_str() + " average)" +
        "\nMinimum media size:\t" + bytes_text(stub_length + 24 + settings);
    EXPECT_EQ(ui.summaries[0], expected);
    // One record is 6 + 4 + 4 + 4 + 24 + 1 = 43 bytes: the name with its zero, type, flags,
    // checksum, date and an empty text. Two of them and 3005 bytes of data make 3091.
    EXPECT_EQ(payload, 2 * (6 + 4 + 4 + 4 + 24 + 1) + 5 + 3000);  // names, fields, data
}

TEST_F(BuiltArchive, SummaryOfAPackedSpannedBuild) {
    add_file("a.txt", std::string(200000, 'a'));
    // The compression time comes from the progress window and has its own line; these 250 ms are
    // not part of the 30 ms of build time.
    ui.progress_ms = 250;
    // Repeated letters pack so well that the archive fits on one medium. The line for the number
    // of disks is still expected, with 1, because a media size was entered.
    ui.media_answer = 100000;
    const ReadBack rb = built();
    ASSERT_EQ(ui.summaries.size(), 1u);
    const int64_t stub_length = stub.length();
    const int64_t settings = rb.header.settings_length;
    const int64_t payload = rb.settings.payload_length;
    // The payload read back is packed, so its original size is added up by hand: the data, 43
    // bytes for the rest of the record, and the plain settings.
    const int64_t u = 200000 + (6 + 4 + 4 + 4 + 24 + 1) + archive::write_settings_block(rb.settings).length();
    const int64_t data = payload + settings;
    char ratio[64];
    // With 200,000 bytes packed into 2,000 this reads "100.0:1 (99.0%)": the factor first, then
    // the share that was saved.
    std::snprintf(ratio, sizeof ratio, "%.1f:1 (%.1f%%)", static_cast<double>(u) / data,
                  static_cast<double>(u - data) * 100.0 / u);
    const std::string expected =
        "Your self-extracting archive has been created successfully.\n\n"
        "Self-Extractor overhead:\t" + bytes_text(stub_length + 24) +
        "\nCompressed data size:\t" + bytes_text(data) +
        "\nFinal size:\t" + bytes_text(stub_length + 24 + settings + payload) +
        "\nTotal build time:\t30 milliseconds (" + format_size(u * 1000 / 30).c_str() + "/s)" +
        "\nNumber of files in archive:\t1 (" + format_size(u).c_str() + " average)" +
        "\nMinimum media size:\t" + bytes_text(stub_length + 24 + settings) +
        "\nNumber of disks required:\t1" +
        "\n\nCompression time:\t250 milliseconds (" + format_size(u * 1000 / 250).c_str() + "/s)" +
        "\nUncompressed data size:\t" + bytes_text(u) +
        "\nMemory saved w/compression:\t" + bytes_text(u - data) +
        "\nCompression ratio:\t" + ratio;
    EXPECT_EQ(ui.summaries[0], expected);
    // Each entry is a window's title and text. The order shows that gathering is finished before
    // packing starts.
    EXPECT_EQ(ui.progress_windows,
              (std::vector<std::string>{"Build Archive|Gathering source files...", "Compressing|Compressing data..."}));
}

// A read-only archive is replaced by the next build and is read-only again.
TEST_F(BuiltArchive, ReadOnlyOutputIsRebuilt) {
    add_file("a.txt", "alpha");
    session.record.set_number(Option::ReadOnly, 1);
    built();
    const auto mode = std::filesystem::status(output_dir + "Setup.exe").permissions();
    EXPECT_EQ(mode & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    // The second build finds the write-protected file of the first in its way. Two summaries mean
    // that both builds got to the end.
    built();
    EXPECT_EQ(ui.summaries.size(), 2u);
}

#ifndef _WIN32
// A target on a full device: every write fails. "Skip" goes on and reports
// the build as not successful; "Abort" stops without a summary.
class FullTarget : public BuiltArchive {
public:
    void SetUp() override {
        BuiltArchive::SetUp();
        // Device 1, 7 is the full device on Linux: it can be opened, but each write fails for lack
        // of space. It gets the archive's own name so that the build opens it as its target. The
        // base SetUp has to run first to provide the output folder, and a skip here keeps the test
        // body from running.
        if (mknod((output_dir + "Setup.exe").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            GTEST_SKIP() << "a full device cannot be made here (needs root)";
        add_file("a.txt", "alpha");
    }
};

TEST_F(FullTarget, SkipReportsNotSuccessfulWithoutTheRunButton) {
    // The first block fails, is tried again and fails again, and is then skipped; a later write
    // fails as well and is skipped too. That makes three errors for three answers.
    ui.drive_answers = {builder::DriveErrorChoice::Retry, builder::DriveErrorChoice::Skip,
                        builder::DriveErrorChoice::Skip};
    const builder::BuildResult result = build();
    EXPECT_EQ(result.outcome, builder::BuildOutcome::BuiltWithSkips);
    ASSERT_EQ(ui.drive_errors.size(), 3u);
    const int64_t chunk = stub.length() + 4096;  // stub and the first part, below one page here
    (void)chunk;
    // Searching backwards from position 0 finds the text only at the very start, so this is a test
    // for a prefix.
    EXPECT_EQ(ui.drive_errors[0].rfind("Error - failed to write block (size = ", 0), 0u) << ui.drive_errors[0];
    EXPECT_NE(ui.drive_errors[0].find(").  Free space on drive C: is "), std::string::npos) << ui.drive_errors[0];
    EXPECT_EQ(ui.drive_errors[0], ui.drive_errors[1]);  // the retry writes the same block
    ASSERT_EQ(ui.summaries.size(), 1u);
    EXPECT_EQ(ui.summaries[0].rfind("Your self-extracting archive was not created successfully.\n\n", 0), 0u);
    EXPECT_FALSE(ui.run_offered);
}

TEST_F(FullTarget, AbortWritesNoSummary) {
    // The first failure ends the build: there is no second error and, unlike after a skip, no
    // summary.
    ui.drive_answers = {builder::DriveErrorChoice::Abort};
    EXPECT_EQ(build().outcome, builder::BuildOutcome::OutputFailed);
    EXPECT_EQ(ui.drive_errors.size(), 1u);
    EXPECT_TRUE(ui.summaries.empty());
}

#endif  // a full device exists only natively

}  // namespace
}  // namespace crw::test

namespace crw::test {
namespace {

// Repeat-build mode: no media-size dialog, no summary, a stretch cut from the
// payload (so the stub later finds damage), the media size unchanged.
TEST_F(BuiltArchive, RepeatBuildCutsThePayloadWithoutAsking) {
    add_file("a.txt", std::string(4000, 'a'));
    add_file("b.txt", std::string(4000, 'b'));
    // Without packing the full payload size is known exactly, and the cut can be measured against
    // it.
    session.record.set_number(Option::CompressionStyle, 0);
    session.record.media_size = 1457000;
    environment.repeat_build = true;
    // A fixed seed makes the cut the same in each run.
    environment.random_seed = 12345;
    const builder::BuildResult result = build();
    EXPECT_EQ(result.outcome, builder::BuildOutcome::Built);
    EXPECT_EQ(ui.media_dialogs, 0);
    EXPECT_TRUE(ui.summaries.empty());
    EXPECT_EQ(session.record.media_size, 1457000u);
    // Read directly and not through built(), which would report the damage expected here as a
    // failure.
    const ReadBack rb = read_back(read_bytes(output_dir + "Setup.exe"), win(output_dir) + "\\");
    // The records no longer add up to the payload the settings describe.
    const int64_t whole = 2 * (6 + 4 + 4 + 4 + 24 + 1) + 8000;
    // Whole, the payload would be 2 x 43 + 8000 = 8086 bytes. Something must be missing, but at
    // least half, 4043 bytes, has to remain.
    EXPECT_LT(rb.settings.payload_length, whole);
    EXPECT_GE(rb.settings.payload_length, whole / 2);
    EXPECT_FALSE(rb.ok);

    // Cancelling the gathering stops this build only; cancelling the packing
    // ends the series: the flag is cleared.
    RecordingBuildUi gathering;
    gathering.cancel_at_update = 1;
    // Cancelling asks for confirmation first; this answer confirms it.
    gathering.abort_answers = {true};
    EXPECT_EQ(builder::build_archive(session, gathering, environment).outcome, builder::BuildOutcome::Cancelled);
    EXPECT_TRUE(environment.repeat_build);
    add_file("c.bin", std::string(3'000'000, 'c'));
    // Packing has to be switched on again, since the next cancel is meant to fall into it.
    session.record.set_number(Option::CompressionStyle, 3);
    RecordingBuildUi packing;
    packing.cancel_at_update = 4;  // three files gathered, then the first packing update
    packing.abort_answers = {true};
    EXPECT_EQ(builder::build_archive(session, packing, environment).outcome, builder::BuildOutcome::Cancelled);
    EXPECT_EQ(packing.abort_questions, 1);
    EXPECT_FALSE(environment.repeat_build);
}

}  // namespace
}  // namespace crw::test
