// Whole installations with /a from archives built on the real win64 stub,
// checked on what they leave: links read back through IShellLinkA, the
// registry read back through the platform, files on Wine's C: drive.
#include <gtest/gtest.h>
#include <windows.h>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "core/fatal.h"
#include "core/file.h"
#include "core/registry.h"
#include "strings/catalogue.h"
#include "stub/registration_text.h"
#include "stub/shared_counts.h"
#include "stub/special_folders.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_data_reader.h"
#include "tests/support/test_archives.h"
#include "tests/wine/integration_test_support.h"

using namespace crw;
using namespace crw::archive;
using namespace crw::stub;
using namespace crw::stub::testing;
using crw::testing::record;

namespace {

// Three minutes for each process, not for a whole test: run_and_wait starts the clock anew for
// every installer or uninstaller it runs.
constexpr DWORD kInstallTimeoutMs = 180000;
// Read through Wine's Z: drive, which maps the host's file system, so the test that installs a
// font needs this file on the host.
constexpr char kFontFile[] = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

// Used twice: as the front part of every archive built here, and as the bytes that the installed
// uninstaller must equal.
String stub_image() { return crw::testing::read_file(crw::testing::program_directory() + "CRX-P.EXE"); }

// Every interface string in English, as the builder puts them in an archive.
void add_english_strings(ArchiveSettings& s) {
    StringCatalogue catalogue;
    add_default_strings(catalogue);
    s.languages.clear();
    s.languages.add("English");
    s.string_count = 61;
    s.texts.clear();
    for (int number = 0; number < s.string_count; ++number) {
        // A number the catalogue lacks still adds an empty text, so the position in texts stays
        // equal to the string number.
        const InterfaceString* entry = catalogue.find_string(number);
        s.texts.add(entry ? entry->default_text : String());
    }
}

// Writes the archive of `settings` with `records` to `path`.
bool write_archive(const String& path, ArchiveSettings settings, const Array<FileRecord>& records) {
    String payload;
    // settings is a copy, so one ArchiveSettings can be written again with other records. The
    // lengths are rebuilt in the order in which the records enter the payload.
    settings.data_lengths.clear();
    for (const FileRecord& r : records) {
        write_file_record(payload, r);
        settings.data_lengths.add(r.data.length());
    }
    // Length and checksum cover the finished payload, so they are taken after the last record and
    // before write_settings_block turns the settings into bytes.
    settings.payload_length = payload.length();
    settings.payload_checksum = payload.checksum();
    const PreparedSettings prepared = prepare_settings_block(write_settings_block(settings), nullptr);
    ArchiveParts parts;
    if (assemble_archive(stub_image(), prepared, payload, kNoSpanningMediaSize, parts) != AppendStatus::Ok)
        return false;
    // With no spanning size the archive is expected in one piece, so only the first file is
    // written.
    return write_whole_file(path, parts.first_file);
}

// Runs a command line and waits for the process to end.
bool run_and_wait(String command) {
    // The command is taken by value because CreateProcessA wants a writable buffer for the command
    // line, not a constant string.
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    ZeroMemory(&process, sizeof process);
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // True means only that the process ended in time. The exit code is not read, so a caller must
    // judge success by the files and registry values left behind.
    const bool ended = WaitForSingleObject(process.hProcess, kInstallTimeoutMs) == WAIT_OBJECT_0;
    // A process still running after the limit is ended here, so that it cannot hold files open or
    // change the registry during a later test.
    if (!ended) TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

// Runs the archive with /a.
bool install(const String& archive_path) { return run_and_wait(String("\"") + archive_path + "\" /a"); }

// Fixture that gives each test its own folder and cleans up after it. What lies below root_ goes
// with the tree; whatever an installation puts elsewhere must be entered in keys_, counted_ or
// files_, because TearDown removes just what those lists name.
class IntegrationInstallE2e : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        // The folder bears the name of the running test, so two tests of this fixture never
        // install into the same place.
        root_ = fresh_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The registry functions work on a current key, and closing one can leave another current. The
    // loop closes whatever a test that stopped early left open, before the keys themselves are
    // deleted.
    void TearDown() override {
        while (has_current_key()) close_key();
        for (const String& key : keys_) delete_key(key);
        // The shared counts sit as values in one key that other programs use too, so single values
        // are deleted and the key stays.
        if (open_key(kSharedDllsKey, kRegOpenExisting)) {
            for (const String& path : counted_) delete_value(path.c_str());
            close_key();
        }
        for (const String& file : files_) delete_file(file);
        remove_tree(root_);
    }

    // A product of this test: Uninstallable, installed below the test folder.
    ArchiveSettings product(const char* base) {
        // Starts from the demo settings and replaces what must be unique to a test or lie below
        // its folder. Flags are assigned, not added, so a test adds its own with |=.
        ArchiveSettings s = crw::testing::demo_settings();
        s.product = unique_name(base);
        s.display_name = s.product + " Display";
        s.company = "Keldane E2E";
        s.install_dir = join(root_, base);
        s.start_menu = String("Keldane E2E\\") + s.product;
        s.uninstall_subdir = "Uninstall";
        s.flags = kFlagUninstallable | kFlagUseChecksums;
        // Without this the batches of the demo settings would run as well; a test now runs only
        // those it sets itself.
        for (String& batch : s.batches) batch.clear();
        add_english_strings(s);
        // Entered before anything is installed, so the key is removed even when the test stops
        // halfway. A test that changes s.product afterwards has to add the key of the new name
        // itself.
        keys_.add(String(kUninstallKeyPrefix) + s.product);
        return s;
    }
    uint32_t count_of(const String& path) {
        // Reading a count also marks it for deletion in TearDown, so tests should read counts
        // through this method rather than directly.
        counted_.add(path);
        return registry_number(kSharedDllsKey, path.c_str());
    }

    String root_;
    // Full key paths, root name included, as delete_key takes them.
    Array<String> keys_;
    // Paths of shared files, which are also the value names below the shared count key.
    Array<String> counted_;
    // Files outside root_: links, shared files and fonts.
    Array<String> files_;
};

TEST_F(IntegrationInstallE2e, OneProductWithEverything) {
    ArchiveSettings s = product("Everything");
    s.flags |= kFlagGenerateLog | kFlagAddToPath | kFlagGradientFill;
    // Expected back in three forms: as the text "2.10", as VersionMajor 2 and as VersionMinor 10.
    // The minor part is a whole number, not a decimal fraction.
    s.version = "2.10";
    s.registry_path = String("Keldane E2E\\") + s.product;
    // Dumps the batch's environment to a file, from which the test later reads the variables the
    // installer set. The relative name puts it in the install folder.
    s.batches[kBatchPreInstall] = "set > pre.txt\n";
    s.batches[kBatchPostInstall] = "echo post> post.txt\npause\n";
    s.batches[kBatchInstallerExit] = "echo exit> exit.txt\r\n";
    // Not run by the installation; it is expected as the text of UninstallBatch1 in the uninstall
    // key.
    s.batches[kBatchPreUninstall] = "echo before uninstall";
    keys_.add(String("HKEY_LOCAL_MACHINE\\Software\\") + s.registry_path);
    keys_.add(String("HKEY_CURRENT_USER\\Software\\") + s.registry_path);
    String font;
    ASSERT_TRUE(read_whole_file(kFontFile, font)) << kFontFile;

    Array<FileRecord> records;
    records.add(record("app.exe", kTypeNormal, kFileDesktopShortcut | kFileStartMenuShortcut, "MZ app", "Demo App",
                       "app.ico"));
    // An icon file goes to the Uninstall folder instead of the install folder, which is why both
    // links of app.exe take their icon from there.
    records.add(record("app.ico", kTypeNormal, kFileShortcutIcon, "icon bytes"));
    // Names no icon, so its links show the program's own. The startup type gives a link in the
    // Startup folder, the flag a second one on the desktop.
    records.add(record("tray.exe", kTypeStartup, kFileDesktopShortcut, "MZ tray", "Demo Tray"));
    // The subfolder makes the installer create a directory, which Uninstall.DAT has to record
    // before the file in it.
    records.add(record("docs\\readme.txt", kTypeNormal, 0, "read me\r\n"));
    // Shared files land in the company's folder below Common Files. The next one differs only in
    // its leave flag, which shows up in SharedFiles as a space before the closing quote:
    // "e2e-kept.dll " against "e2e-shared.dll".
    records.add(record("e2e-shared.dll", kTypeShared, 0, "shared one"));
    records.add(record("e2e-kept.dll", kTypeShared, kFileLeaveOnUninstall, "shared kept"));
    records.add(record("CrwDejaVuSans.ttf", kTypeFont, 0, font, "DejaVu Sans"));
    const String archive_path = join(root_, "setup.exe");
    ASSERT_TRUE(write_archive(archive_path, s, records));
    ASSERT_TRUE(install(archive_path));

    const String dir = s.install_dir;
    const String uninstall_dir = join(dir, "Uninstall");
    const String shared_dir = join(special_folder(SpecialFolder::CommonFiles), s.company);
    const String fonts = special_folder(SpecialFolder::Fonts);
    files_.add(join(fonts, "CrwDejaVuSans.ttf"));
    files_.add(join(shared_dir, "e2e-shared.dll"));
    files_.add(join(shared_dir, "e2e-kept.dll"));

    // Links: target, arguments, working directory and icon.
    const String programs = join(special_folder(SpecialFolder::Programs), s.start_menu);
    const String uninstaller = join(uninstall_dir, kUninstallerName);
    const String uninstall_link = String("Uninstall ") + s.product + ".LNK";
    struct Link {
        String path;
        String target;
        String arguments;
        String working_dir;
        String icon;
    } links[] = {
        {join(special_folder(SpecialFolder::Desktop), "Demo App.LNK"), join(dir, "app.exe"), "", dir,
         join(uninstall_dir, "app.ico")},
        {join(programs, "Demo App.LNK"), join(dir, "app.exe"), "", dir, join(uninstall_dir, "app.ico")},
        {join(special_folder(SpecialFolder::Desktop), "Demo Tray.LNK"), join(dir, "tray.exe"), "", dir,
         join(dir, "tray.exe")},
        {join(special_folder(SpecialFolder::Startup), "Demo Tray.LNK"), join(dir, "tray.exe"), "", dir,
         join(dir, "tray.exe")},
        {join(programs, uninstall_link), uninstaller, String("/u:\"") + s.product + "\"", "", uninstaller},
        {join(uninstall_dir, uninstall_link), uninstaller, String("/u:\"") + s.product + "\"", "", uninstaller},
    };
    for (const Link& l : links) {
        // Entered before the link is read, so that it is deleted even if a check on it ends the
        // test.
        files_.add(l.path);
        const LinkFacts facts = read_link(l.path);
        ASSERT_TRUE(facts.loaded) << l.path.c_str();
        EXPECT_TRUE(facts.target.equals(l.target, false)) << l.path.c_str() << ": " << facts.target.c_str();
        EXPECT_STREQ(facts.arguments.c_str(), l.arguments.c_str()) << l.path.c_str();
        EXPECT_TRUE(facts.working_dir.equals(l.working_dir, false)) << l.path.c_str();
        EXPECT_TRUE(facts.icon.equals(l.icon, false)) << l.path.c_str() << ": " << facts.icon.c_str();
    }

    // Shared counts, product keys, PATH.
    EXPECT_EQ(count_of(join(shared_dir, "e2e-shared.dll")), 1u);
    EXPECT_EQ(count_of(join(shared_dir, "e2e-kept.dll")), 1u);
    EXPECT_TRUE(registry_key_exists(String("HKEY_LOCAL_MACHINE\\Software\\") + s.registry_path));
    EXPECT_TRUE(registry_key_exists(String("HKEY_CURRENT_USER\\Software\\") + s.registry_path));
    const String autoexec = String::format("%c:\\autoexec.bat", boot_drive());
    // The installer is expected to append the folder in its short form, as a whole line with its
    // line end.
    EXPECT_NE(file_text(autoexec).find(String("PATH=%PATH%;") + short_path(dir) + "\r\n"), String::kNotFound);

    // The uninstall key, value by value.
    const String key = String(kUninstallKeyPrefix) + s.product;
    struct Text {
        const char* name;
        String value;
    } texts[] = {
        {"UninstallString", "\"" + uninstaller + "\" /u:\"" + s.product + "\""},
        {"QuietUninstallString", "\"" + uninstaller + "\" /a /u:\"" + s.product + "\""},
        {"DisplayName", s.display_name},
        {"InstallSource", archive_path},
        {"DisplayVersion", "2.10"},
        {"Publisher", s.company},
        {"InstallLocation", dir},
        {"ProductRegistry", s.registry_path},
        {"ProductStartMenu", s.start_menu},
        {"SharedPath", shared_dir},
        {"ProductFonts", "\"DejaVu Sans\" \"CrwDejaVuSans.ttf\" "},
        {"UninstallBatch1", "echo before uninstall"},
        {"SharedFiles", "\"e2e-shared.dll\";\"e2e-kept.dll \""},
        {"UninstallSubdir", "Uninstall"},
        {"DisplayIcon", uninstaller},
    };
    for (const Text& t : texts) {
        bool found = false;
        EXPECT_TRUE(registry_text(key, t.name, &found).equals(t.value, false))
            << t.name << ": " << registry_text(key, t.name).c_str();
        // Tells a value that is missing from one that exists with an empty text.
        EXPECT_TRUE(found) << t.name;
    }
    // Preset to true, so the check below passes only if registry_text itself reports the value as
    // missing.
    bool found = true;
    registry_text(key, "UninstallBatch2", &found);
    EXPECT_FALSE(found);
    // The date changes from run to run, so only its presence is checked.
    EXPECT_FALSE(registry_text(key, "InstallDate").empty());
    struct Number {
        const char* name;
        uint32_t value;
    } numbers[] = {
        {"VersionMajor", 2}, {"VersionMinor", 10}, {"TitleColor", s.title_colour}, {"TopColor", s.top_colour},
        {"BottomColor", s.bottom_colour}, {"MonoColor", 0},
        {"NoModify", 1},     {"NoRepair", 1},
    };
    for (const Number& n : numbers) EXPECT_EQ(registry_number(key, n.name, &found), n.value) << n.name;
    // The reboot flag is masked out, so the comparison holds whether or not the installation set
    // it; every other flag must come back unchanged.
    EXPECT_EQ(registry_number(key, "ProductFlags") & ~kFlagReboot, s.flags);
    EXPECT_GT(registry_number(key, "EstimatedSize"), 0u);

    // Uninstall.DAT: exactly the installed files, the recorded directory and
    // the links, then the strings.
    String data;
    ASSERT_TRUE(read_whole_file(join(uninstall_dir, kUninstallDataName), data));
    const UninstallData parsed = parse_uninstall_data(data.bytes(), data.length());
    Array<String> listed;
    // The '~' is added here to mark directories, so one list of strings checks order, path and
    // kind together. Shared files and the font are absent from the expected list; the uninstall
    // key names them in SharedFiles and ProductFonts.
    for (const UninstallEntry& e : parsed.entries) listed.add(e.directory ? "~" + e.path : e.path);
    const String expected[] = {
        join(dir, "app.exe"), join(uninstall_dir, "app.ico"), join(dir, "tray.exe"), "~" + join(dir, "docs"),
        join(dir, "docs\\readme.txt"), links[0].path, links[1].path, links[2].path, links[3].path,
        links[4].path, links[5].path,
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // listed.
    ASSERT_EQ(listed.size(), static_cast<int32_t>(sizeof expected / sizeof expected[0])) << data.c_str();
    for (int32_t i = 0; i < listed.size(); ++i) EXPECT_TRUE(listed[i].equals(expected[i], false)) << listed[i].c_str();
    for (int number : kUninstallerStringNumbers) {
        String text = s.text(number, 0);
        // The catalogue text holds a placeholder where Uninstall.DAT already has the product name,
        // so it is filled in before comparing.
        text.replace("<product>", s.product, false);
        EXPECT_STREQ(parsed.texts[number].c_str(), text.c_str()) << number;
    }

    // Uninstall.EXE is the stub without the archive, byte for byte.
    String uninstaller_bytes;
    ASSERT_TRUE(read_whole_file(uninstaller, uninstaller_bytes));
    const String stub = stub_image();
    EXPECT_EQ(uninstaller_bytes.length(), stub.length());
    EXPECT_TRUE(uninstaller_bytes == stub);

    // The log, and the batches with their environment.
    EXPECT_NE(file_text(join(uninstall_dir, kInstallLogName)).find("Install type: New\r\n"), String::kNotFound);
    const String variables = file_text(join(dir, "pre.txt"));
    // The leading line break ties the match to the start of a line, so a variable whose name
    // merely ends in InstallerFilepath does not count.
    EXPECT_NE(variables.find(String("\r\nInstallerFilepath=") + archive_path + "\r\n", 0, false), String::kNotFound)
        << variables.c_str();
    EXPECT_NE(variables.find(String("\r\nInstallDir=") + dir + "\r\n", 0, false), String::kNotFound);
    EXPECT_NE(variables.find(String("\r\nSharedDir=") + shared_dir + "\r\n", 0, false), String::kNotFound);
    EXPECT_TRUE(file_exists(join(dir, "post.txt")));  // its "pause" did not block
    EXPECT_TRUE(file_exists(join(dir, "exit.txt")));
    EXPECT_FALSE(file_exists(join(dir, "ORITBF1.BAT")));
    EXPECT_FALSE(file_exists(join(dir, "ORITBF2.BAT")));

    {
        // TearDown does not touch autoexec.bat, so the test takes out exactly the line its
        // installation added and leaves the rest as it was.
        String text = file_text(autoexec);
        text.replace(String("PATH=%PATH%;") + short_path(dir) + "\r\n", "");
        write_whole_file(autoexec, text);
    }
    remove_folder(programs);
}

TEST_F(IntegrationInstallE2e, TwoProductsShareAFileAndAReinstallKeepsTheCount) {
    ArchiveSettings first = product("First");
    ArchiveSettings second = product("Second");
    // The company is part of the shared folder's path, so both products must agree on it to
    // install the same file and use the same count.
    second.company = first.company;
    Array<FileRecord> records;
    records.add(record("e2e-common.dll", kTypeShared, 0, "common"));
    records.add(record("own.txt", kTypeNormal, 0, "own"));
    const String first_archive = join(root_, "first.exe");
    const String second_archive = join(root_, "second.exe");
    ASSERT_TRUE(write_archive(first_archive, first, records));
    ASSERT_TRUE(write_archive(second_archive, second, records));
    const String shared = join(join(special_folder(SpecialFolder::CommonFiles), first.company), "e2e-common.dll");
    files_.add(shared);

    ASSERT_TRUE(install(first_archive));
    // The count follows products, not runs: 1 after the first, 2 after the second, and still 2
    // when the first is installed again.
    EXPECT_EQ(count_of(shared), 1u);
    ASSERT_TRUE(install(second_archive));
    EXPECT_EQ(count_of(shared), 2u);
    ASSERT_TRUE(install(first_archive));  // a reinstallation over the first
    EXPECT_EQ(count_of(shared), 2u);
    // The reinstallation must not list the file a second time either.
    EXPECT_STREQ(registry_text(String(kUninstallKeyPrefix) + first.product, "SharedFiles").c_str(), "\"e2e-common.dll\"");
    for (const ArchiveSettings* s : {&first, &second}) {
        const String link = join(join(s->install_dir, "Uninstall"), String("Uninstall ") + s->product + ".LNK");
        EXPECT_TRUE(read_link(link).loaded) << link.c_str();
    }
}

TEST_F(IntegrationInstallE2e, HostileNamesInstallAndUninstallAsData) {
    // Quotes, '~', '%' and '&' in the product name, the folder and a file
    // name: the key, the batch and Uninstall.DAT must still mean what they
    // should, so the uninstaller started from the key removes exactly this.
    ArchiveSettings s = product("Hostile");
    // Only s.product changes; the display name and Start Menu folder keep the plain name that
    // product() gave them.
    s.product = unique_name("Say \"Hi\" & 100% ~x");
    keys_.add(String(kUninstallKeyPrefix) + s.product);
    // Carries no quotes, since Windows does not allow them in file names.
    s.install_dir = join(root_, "Hostile & 100% ~x");
    // Written relative to the batch's folder: Wine's command interpreter
    // splits a quoted redirection target at '&', which Windows does not.
    s.batches[kBatchPreInstall] = "set > seen.txt\n";
    Array<FileRecord> records;
    // Looks like a variable reference, so it also shows that %PATH% in a name is not expanded on
    // the way to the disk.
    records.add(record("a & b %PATH% ~1.txt", kTypeNormal, 0, "data"));
    records.add(record("plain.txt", kTypeNormal, 0, "plain"));
    const String archive_path = join(root_, "hostile.exe");
    ASSERT_TRUE(write_archive(archive_path, s, records));
    ASSERT_TRUE(install(archive_path));

    const String dir = s.install_dir;
    const String key = String(kUninstallKeyPrefix) + s.product;
    const String variables = file_text(join(dir, "seen.txt"));
    EXPECT_NE(variables.find(String("\r\nInstallDir=") + dir + "\r\n", 0, false), String::kNotFound) << variables.c_str();
    EXPECT_TRUE(file_exists(join(dir, "a & b %PATH% ~1.txt")));
    const String quiet = registry_text(key, "QuietUninstallString");
    ASSERT_FALSE(quiet.empty());
    // Quotes inside the name are doubled within the quoted argument: Say "Hi" becomes Say ""Hi"".
    // The search stops after "~x " because the end of the name comes from unique_name.
    EXPECT_NE(quiet.find(" /a /u:\"Say \"\"Hi\"\" & 100% ~x "), String::kNotFound) << quiet.c_str();

    // The uninstaller, started with the key's own command line, finds the
    // product by its whole name and removes its files.
    delete_file(join(dir, "seen.txt"));
    // Runs the registry text unchanged, so its quoting is tested by a real process start and not
    // just by comparison.
    ASSERT_TRUE(run_and_wait(quiet));
    EXPECT_FALSE(file_exists(join(dir, "a & b %PATH% ~1.txt")));
    EXPECT_FALSE(file_exists(join(dir, "plain.txt")));
    EXPECT_FALSE(registry_key_exists(key));
}

}  // namespace
