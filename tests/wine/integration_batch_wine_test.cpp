// The special folders and the batch runner under Wine: folders read from the
// real registry on every use, and batches run through the real command
// interpreter with the installer's environment.
#include <gtest/gtest.h>
#include <windows.h>

#include "archive/archive_format.h"
#include "core/fatal.h"
#include "core/file.h"
#include "core/registry.h"
#include "stub/batch_runner.h"
#include "stub/batch_text.h"
#include "stub/special_folder_text.h"
#include "stub/special_folders.h"
#include "stub/stub_state.h"
#include "tests/wine/integration_test_support.h"

using namespace crw;
using namespace crw::stub;
using namespace crw::stub::testing;

namespace {

// The per-user key the Favorites test rewrites by hand. It belongs to the account running the
// tests, so whatever a test changes here it has to put back itself.
constexpr char kShellFolders[] =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Gives each test its own folder and a freshly reset stub state, then lets run_batch start the
// real interpreter there. The tests judge a run by what it leaves behind: files the batch text
// writes, the listing that `set` prints, and the absence of the two batch files afterwards.
class IntegrationBatch : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        dir_ = fresh_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        reset_state(unique_name("Batch Demo"), dir_);
        char comspec[MAX_PATH] = {0};
        // If the variable is undefined, Windows copies the text "%comspec%" unexpanded, so
        // run_batch would then be given a name that is no program.
        ExpandEnvironmentStringsA("%comspec%", comspec, sizeof comspec);
        stub_state().command_interpreter = comspec;
    }
    void TearDown() override { remove_tree(dir_); }

    // The variables as `set` printed them, one "Name=value" line each.
    String variable(const String& listing, const char* name) {
        // The line feed in front of both the key and the listing ties the match to the start of a
        // line, the first line included. With "A=1\r\nInstallDir=C:\\x\r\n" the 12-character key
        // is found at 5, the line ends at 21, and the value is the 4 characters from 17.
        const String key = String("\n") + name + "=";
        const String text = String("\n") + listing;
        const int32_t at = text.find(key, 0, false);
        // A marker that cannot be a path, since '<' is not allowed in file names, so an unset
        // variable shows up clearly in the failed comparison.
        if (at == String::kNotFound) return "<missing>";
        int32_t end = text.find("\r\n", at + 1);
        if (end == String::kNotFound) end = text.length();
        return text.substr(at + key.length(), end - at - key.length());
    }

    // Checks only dir_. A batch that ran in another folder needs its own check there.
    void expect_no_batch_files() {
        EXPECT_FALSE(file_exists(join(dir_, kBatchLauncherName)));
        EXPECT_FALSE(file_exists(join(dir_, kBatchBodyName)));
    }

    String dir_;
};

TEST_F(IntegrationBatch, EveryFolderHasAValueAndBootDriveIsALetter) {
    const SpecialFolder kinds[] = {
        SpecialFolder::Desktop,      SpecialFolder::Documents,   SpecialFolder::Favorites, SpecialFolder::Fonts,
        SpecialFolder::StartMenu,    SpecialFolder::Programs,    SpecialFolder::Startup,   SpecialFolder::ProgramFiles,
        SpecialFolder::CommonFiles,  SpecialFolder::Device,      SpecialFolder::Media,     SpecialFolder::Windows,
        SpecialFolder::System,
    };
    for (SpecialFolder kind : kinds) {
        const String folder = special_folder(kind);
        EXPECT_TRUE(is_absolute(folder) || folder.starts_with("c:\\")) << static_cast<int>(kind) << " " << folder.c_str();
        // Only a drive root may end in a backslash: "C:\\" has length 3 and passes, while
        // "C:\\Fonts\\" would fail.
        EXPECT_FALSE(folder.length() > 3 && folder[folder.length() - 1] == '\\') << folder.c_str();
    }
    EXPECT_TRUE(special_folder(SpecialFolder::Windows).equals(windows_folder(), false));
    EXPECT_TRUE(special_folder(SpecialFolder::System).equals(system_folder(), false));
    const char drive = boot_drive();
    EXPECT_TRUE(drive >= 'A' && drive <= 'Z') << drive;
}

// Each folder comes from its own value of its own key, and without that
// value from its default. Read-only: the values stay as Wine made them, as
// other tests run at the same time install below them.
TEST_F(IntegrationBatch, EachFolderReadsItsOwnValueOrItsDefault) {
    constexpr char kCurrentVersion[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";
    struct Case {
        SpecialFolder kind;
        const char* key;
        const char* value;
        SpecialFolder base;  // the default is below it; System: `fallback` is whole
        const char* fallback;
    } cases[] = {
        {SpecialFolder::Desktop, kShellFolders, "Desktop", SpecialFolder::Windows, "Desktop"},
        {SpecialFolder::Documents, kShellFolders, "Personal", SpecialFolder::System, "c:\\My Documents"},
        {SpecialFolder::Favorites, kShellFolders, "Favorites", SpecialFolder::Windows, "Favorites"},
        {SpecialFolder::Fonts, kShellFolders, "Fonts", SpecialFolder::Windows, "Fonts"},
        {SpecialFolder::StartMenu, kShellFolders, "Start Menu", SpecialFolder::Windows, "Start Menu"},
        {SpecialFolder::Programs, kShellFolders, "Programs", SpecialFolder::StartMenu, "Programs"},
        {SpecialFolder::Startup, kShellFolders, "Startup", SpecialFolder::Programs, "StartUp"},
        {SpecialFolder::ProgramFiles, kCurrentVersion, "ProgramFilesDir", SpecialFolder::System, "c:\\Program Files"},
        {SpecialFolder::CommonFiles, kCurrentVersion, "CommonFilesDir", SpecialFolder::ProgramFiles, "Common Files"},
        {SpecialFolder::Device, kCurrentVersion, "DevicePath", SpecialFolder::Windows, "INF"},
        {SpecialFolder::Media, kCurrentVersion, "MediaPath", SpecialFolder::Windows, "Media"},
    };
    for (const Case& c : cases) {
        String stored;
        if (open_key(c.key, kRegOpenExisting)) {
            stored = folder_value_text(read_text(c.value));
            close_key();
        }
        const String expected = !stored.empty()                  ? stored
                                : c.base == SpecialFolder::System ? String(c.fallback)
                                                                  : join(special_folder(c.base), c.fallback);
        EXPECT_STREQ(special_folder(c.kind).c_str(), expected.c_str()) << c.value;
    }
}

TEST_F(IntegrationBatch, FoldersAreReadOnEveryUseWithTheirDefaults) {
    // Favorites is the one folder no other test places files in.
    ASSERT_TRUE(open_key(kShellFolders));
    // Remembers whether the value existed at all, because afterwards an absent value must be
    // deleted again and not written back as empty text.
    const bool had = value_exists("Favorites");
    const String saved = read_text("Favorites");
    write_text("Favorites", "C:\\crwtest\\Favorites\\");
    // The Shell Folders key stays the current key during this call, and the delete_value below
    // works on the current key. The test therefore relies on special_folder leaving that key
    // current.
    const String moved = special_folder(SpecialFolder::Favorites);
    delete_value("Favorites");
    const String missing = special_folder(SpecialFolder::Favorites);
    write_text("Favorites", "");
    const String empty = special_folder(SpecialFolder::Favorites);
    if (had) write_text("Favorites", saved);
    else delete_value("Favorites");
    // All three results are collected and the user's value restored before the first comparison.
    close_key();

    EXPECT_STREQ(moved.c_str(), "C:\\crwtest\\Favorites");
    const String fallback = join(windows_folder(), "Favorites");
    EXPECT_STREQ(missing.c_str(), fallback.c_str());
    // An empty value counts as a missing one: both give the Favorites folder below the Windows
    // folder.
    EXPECT_STREQ(empty.c_str(), fallback.c_str());
}

TEST_F(IntegrationBatch, TheNineteenVariablesDuringInstallation) {
    const String shared = join(dir_, "Shared & Co");
    // The shared folder's name holds blanks and an '&', so this run also shows that such a value
    // arrives whole. The relative name vars.txt lands in dir_ because the batch runs with that
    // folder as its current one.
    ASSERT_TRUE(run_batch(dir_, "set > vars.txt\n", shared));
    const String listing = file_text(join(dir_, "vars.txt"));
    ASSERT_FALSE(listing.empty());
    const String self = program_path();
    // Two names are easily swapped: ProgramsDir is the program files folder, while SMProgramsDir
    // is the Programs folder of the start menu. Drive values are a letter and a colon without a
    // backslash, as in "C:".
    struct Expected {
        const char* name;
        String value;
    } expected[] = {
        {"InstallDir", dir_},
        {"InstallDrive", "C:"},
        {"SharedDir", shared},
        {"InstallerFilepath", self},
        {"InstallerDir", folder_of(self)},
        {"InstallerFilename", name_of(self)},
        {"InstallerDrive", String(self.substr(0, 1)) + ":"},
        {"SystemDir", special_folder(SpecialFolder::System)},
        {"DeviceDir", special_folder(SpecialFolder::Device)},
        {"MediaDir", special_folder(SpecialFolder::Media)},
        {"FavoritesDir", special_folder(SpecialFolder::Favorites)},
        {"FontDir", special_folder(SpecialFolder::Fonts)},
        {"DesktopDir", special_folder(SpecialFolder::Desktop)},
        {"DocumentDir", special_folder(SpecialFolder::Documents)},
        {"ProgramsDir", special_folder(SpecialFolder::ProgramFiles)},
        {"StartMenuDir", special_folder(SpecialFolder::StartMenu)},
        {"SMProgramsDir", special_folder(SpecialFolder::Programs)},
        {"StartupDir", special_folder(SpecialFolder::Startup)},
        {"BootDrive", String::format("%c:", boot_drive())},
    };
    for (const Expected& e : expected)
        EXPECT_STREQ(variable(listing, e.name).c_str(), e.value.c_str()) << e.name;
    expect_no_batch_files();
}

TEST_F(IntegrationBatch, BodyHasCrLfAndAlonePauseDoesNotBlockInAutomaticMode) {
    // The batch copies its own body out before it would pause.
    const String text = "copy ORITBF2.BAT body.txt > nul\npause\necho done> done.txt\n";
    const DWORD start = GetTickCount();
    ASSERT_TRUE(run_batch(dir_, text, String()));
    // The unsigned subtraction stays right even if the tick counter wraps to zero between the two
    // readings.
    EXPECT_LT(GetTickCount() - start, 60000u);
    EXPECT_TRUE(file_exists(join(dir_, "done.txt")));
    const String body = file_text(join(dir_, "body.txt"));
    EXPECT_EQ(body.find("\r\npause"), String::kNotFound);
    // The text went in with bare line feeds and comes out with CR LF. The echo line follows the
    // copy line directly, so the pause line is taken out whole and leaves no blank line.
    EXPECT_NE(body.find("\r\ncopy ORITBF2.BAT body.txt > nul\r\necho done> done.txt\r\n"), String::kNotFound);
    // The i > 0 test keeps a line feed at the very start from reading before the text; it counts
    // as bare.
    for (int32_t i = 0; i < body.length(); ++i)
        if (body[i] == '\n') ASSERT_TRUE(i > 0 && body[i - 1] == '\r') << "bare line feed at " << i;
    expect_no_batch_files();
}

TEST_F(IntegrationBatch, HiddenBatchesDropPauseToo) {
    // With automatic mode off, only the hide flag can be the reason the pause is dropped.
    stub_state().automatic = false;
    stub_state().flags |= archive::kFlagHideBatches;
    // The pause must be recognised behind an '@' and a blank and in capitals. ran.txt is written
    // by the line after it, so the file proves the batch got past that point.
    ASSERT_TRUE(run_batch(dir_, "@ PAUSE\r\necho ran> ran.txt\r\n", String()));
    EXPECT_TRUE(file_exists(join(dir_, "ran.txt")));
    expect_no_batch_files();
}

TEST_F(IntegrationBatch, HostileFolderNamesStayValues) {
    // On a plain SET line the '&' would run "mkdir" and the '%' would expand
    // a variable.
    const String hostile = join(dir_, "a & mkdir injected %PATH%");
    ASSERT_TRUE(create_folder(hostile));
    const String shared = "C:\\x & mkdir C:\\crwtest\\injected2 > nul";
    ASSERT_TRUE(run_batch(hostile, "set > vars.txt\n", shared));
    // The batch runs in the hostile folder, so an injected relative mkdir would create its folder
    // there.
    EXPECT_FALSE(folder_exists(join(hostile, "injected")));
    EXPECT_FALSE(folder_exists("C:\\crwtest\\injected2"));
    const String listing = file_text(join(hostile, "vars.txt"));
    EXPECT_STREQ(variable(listing, "InstallDir").c_str(), hostile.c_str());
    EXPECT_STREQ(variable(listing, "SharedDir").c_str(), shared.c_str());
    // The launcher was written to the hostile folder, not to dir_, so expect_no_batch_files would
    // look in the wrong place.
    EXPECT_FALSE(file_exists(join(hostile, kBatchLauncherName)));
}

TEST_F(IntegrationBatch, BlankTextRunsNothingAndAMissingFolderFails) {
    // Text of nothing but blanks, tabs and line breaks counts as success, not as a failure to run.
    EXPECT_TRUE(run_batch(dir_, " \r\n\t", String()));
    EXPECT_FALSE(run_batch(join(dir_, "missing"), "echo x> x.txt", String()));
    // The folder must not be created on the way either, or the echo would have left its file
    // there.
    EXPECT_FALSE(file_exists(join(dir_, "missing\\x.txt")));
    expect_no_batch_files();
}

}  // namespace
