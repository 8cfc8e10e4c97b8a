// System integration and the uninstall registration under Wine, against the
// real registry and file system: shared counts, shortcuts read back through
// IShellLinkA, product keys, the PATH line, the uninstall key, Uninstall.DAT,
// Install.LOG and the whole completion in its order.
#include <gtest/gtest.h>
#include <windows.h>

#include "archive/archive_format.h"
#include "core/fatal.h"
#include "core/file.h"
#include "core/registry.h"
#include "stub/autoexec_path.h"
#include "stub/product_keys.h"
#include "stub/registration.h"
#include "stub/registration_text.h"
#include "stub/shared_counts.h"
#include "stub/shortcuts.h"
#include "stub/special_folders.h"
#include "stub/stub_state.h"
#include "stub/system_integration.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_list.h"
#include "tests/wine/integration_test_support.h"

using namespace crw;
using namespace crw::stub;
using namespace crw::stub::testing;

namespace {

// Runs the steps that finish an installation one at a time, and at the end all together through
// complete_installation, then reads the results back from the registry and the disk. The steps
// share stub_state(): a test fills in its fields, calls a step, and looks at `problems`, where the
// steps add their failures as text. The uninstall list is a second shared store, which shortcuts
// and the saved bitmap add to and write_uninstall_data writes out. Each test gets a unique product
// name, and TearDown removes the registry entries found through product_ and counted_; a test
// deletes anything else it creates outside dir_.
class IntegrationInstall : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        test_name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fresh_folder(test_name_.c_str());
        product_ = unique_name(test_name_.c_str());
        reset_state(product_, dir_);
        // Cleared separately from the stub state, because several tests compare the whole list
        // text and an entry from an earlier test would break them.
        clear_uninstall_list();
    }
    // A test that stops early can leave keys open, so these are closed first and the deletions
    // start with no current key.
    void TearDown() override {
        while (has_current_key()) close_key();
        // Uses product_ as it stands now, so a test that registers under another name must store
        // that name in product_ too.
        delete_key(uninstall_key());
        for (const String& path : counted_) {
            if (open_key(kSharedDllsKey, kRegOpenExisting)) {
                delete_value(path.c_str());
                close_key();
            }
        }
        remove_tree(dir_);
    }
    String uninstall_key() const { return String(kUninstallKeyPrefix) + product_; }
    // The full path is the name of the registry value. `found` tells a missing value from a count
    // of zero.
    uint32_t shared_count(const String& path, bool* found = nullptr) {
        return registry_number(kSharedDllsKey, path.c_str(), found);
    }

    String test_name_;
    String dir_;
    String product_;
    Array<String> counted_;  // SharedDLLs values to remove afterwards
};

TEST_F(IntegrationInstall, SharedCountsOfTwoProductsAndAReinstallation) {
    StubState& state = stub_state();
    const String shared = state.shared_dir;
    const String a = join(shared, "a.dll");
    const String leave = join(shared, "keep.dll");
    // Noted before anything is counted, so TearDown removes the values even if a check fails.
    // These counts are shared by the whole machine and would otherwise outlive the test.
    counted_.add(a);
    counted_.add(leave);

    state.shared_file_list.add("a.dll");
    state.shared_file_list.add("keep.dll ");
    update_shared_counts();
    // The text keeps the trailing blank inside the quotes although the registry path drops it, so
    // the mark is still there when a later installation reads the text.
    EXPECT_STREQ(state.shared_files_text.c_str(), "\"a.dll\";\"keep.dll \"");
    EXPECT_EQ(shared_count(a), 1u);
    EXPECT_EQ(shared_count(leave), 1u);  // counted without the Leave blank
    // Kept because the coming reset_state starts a new state, while the counts in the registry
    // stay.
    const String first_text = state.shared_files_text;

    // A second product with the same shared folder.
    reset_state(product_ + " Two", dir_);
    stub_state().shared_file_list.add("a.dll");
    update_shared_counts();
    EXPECT_EQ(shared_count(a), 2u);

    // The first product again, over its previous installation.
    reset_state(product_, dir_);
    stub_state().reinstall = true;
    // The text of the first run tells the step what this product has already counted. Without it,
    // the second run would raise the counts to 3 and 2; with it they stay at 2 and 1.
    stub_state().previous_shared_files = first_text;
    stub_state().shared_file_list.add("a.dll");
    stub_state().shared_file_list.add("keep.dll ");
    update_shared_counts();
    EXPECT_EQ(shared_count(a), 2u);
    EXPECT_EQ(shared_count(leave), 1u);
    EXPECT_TRUE(stub_state().problems.empty()) << stub_state().problems.c_str();
}

TEST_F(IntegrationInstall, SharedNamesTheTextCannotCarryAreNotCounted) {
    StubState& state = stub_state();
    // Names in the text stand between quotes, so a name holding a quote could not be read back
    // from it.
    state.shared_file_list.add("bad\"name.dll");
    state.shared_file_list.add("sub\\b.dll");
    const String sub = join(state.shared_dir, "sub\\b.dll");
    counted_.add(sub);
    // Also listed for removal, in case the name is counted after all and the test fails.
    counted_.add(join(state.shared_dir, "bad\"name.dll"));
    update_shared_counts();
    // Starts as true, so the check below passes only if the lookup really reports the value as
    // missing.
    bool found = true;
    shared_count(join(state.shared_dir, "bad\"name.dll"), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(shared_count(sub), 1u);
    // A name in a subfolder is stored as the path it was counted under.
    EXPECT_STREQ(state.shared_files_text.c_str(), (String("\"") + sub + "\"").c_str());
    // The refused name is reported as an install error, not dropped silently.
    EXPECT_NE(state.problems.find("Install error"), String::kNotFound);
}

TEST_F(IntegrationInstall, ShortcutsWithTargetsArgumentsFoldersAndIcons) {
    StubState& state = stub_state();
    const String target = join(dir_, "demo.exe");
    const String startup_target = join(dir_, "tray.exe");
    const String icon = join(dir_, "demo.ico");
    write_whole_file(target, "MZ");
    write_whole_file(startup_target, "MZ");
    // A folder below Programs and outside dir_, so TearDown does not remove it.
    state.start_menu = String("Keldane Tests\\") + product_;
    ShortcutRequest both;
    both.desktop = true;
    both.start_menu = true;
    both.target = target;
    both.name = product_ + " App";
    both.icon = icon;
    // Has no icon, so its links are expected to show the icon of the target itself.
    ShortcutRequest startup;
    startup.desktop = true;
    startup.startup = true;
    startup.target = startup_target;
    startup.name = product_ + " Tray.lnk";  // no second extension
    state.shortcut_requests.add(both);
    state.shortcut_requests.add(startup);

    create_shortcuts();
    EXPECT_TRUE(state.problems.empty()) << state.problems.c_str();

    const String programs = join(special_folder(SpecialFolder::Programs), state.start_menu);
    const String uninstaller = join(dir_, kUninstallerName);
    const String uninstall_name = String("Uninstall ") + product_ + ".LNK";
    // The order matters: the loop builds the expected uninstall list from these rows, so they must
    // follow the order in which the links are made. Each request gives two links, and the two
    // uninstall shortcuts come last, one in the start menu folder and one in dir_.
    struct Expected {
        String link;
        String target;
        String arguments;
        String working_dir;
        String icon;
    } expected[] = {
        {join(special_folder(SpecialFolder::Desktop), product_ + " App.LNK"), target, "", dir_, icon},
        {join(programs, product_ + " App.LNK"), target, "", dir_, icon},
        {join(special_folder(SpecialFolder::Desktop), product_ + " Tray.lnk"), startup_target, "", dir_,
         startup_target},
        {join(special_folder(SpecialFolder::Startup), product_ + " Tray.lnk"), startup_target, "", dir_,
         startup_target},
        {join(programs, uninstall_name), uninstaller, String("/u:\"") + product_ + "\"", "", uninstaller},
        {join(dir_, uninstall_name), uninstaller, String("/u:\"") + product_ + "\"", "", uninstaller},
    };
    String list;
    for (const Expected& e : expected) {
        // The facts come from the saved link file, so the checks cover what was stored and not
        // what was asked for.
        const LinkFacts facts = read_link(e.link);
        ASSERT_TRUE(facts.loaded) << e.link.c_str();
        EXPECT_TRUE(facts.target.equals(e.target, false)) << e.link.c_str() << ": " << facts.target.c_str();
        EXPECT_STREQ(facts.arguments.c_str(), e.arguments.c_str()) << e.link.c_str();
        EXPECT_TRUE(facts.working_dir.equals(e.working_dir, false)) << e.link.c_str() << ": " << facts.working_dir.c_str();
        EXPECT_TRUE(facts.icon.equals(e.icon, false)) << e.link.c_str() << ": " << facts.icon.c_str();
        EXPECT_EQ(facts.icon_index, 0);
        list += e.link + "\r\n";
    }
    EXPECT_FALSE(file_exists(join(special_folder(SpecialFolder::Desktop), product_ + " Tray.lnk.LNK")));
    // Compares the whole text, so a link listed twice, left out or out of order fails here.
    EXPECT_STREQ(uninstall_list_text().c_str(), list.c_str());

    // Most of these links lie on the real desktop and in the start menu. They must go before
    // remove_folder, which is meant for an emptied folder.
    for (const Expected& e : expected) delete_file(e.link);
    remove_folder(programs);
}

// With no request that asks for a start menu link, the uninstall shortcut goes only into the
// installation folder, and the uninstall list holds that one line.
TEST_F(IntegrationInstall, NoStartMenuLinkMeansNoStartMenuUninstallShortcut) {
    create_shortcuts();
    const String name = String("Uninstall ") + product_ + ".LNK";
    EXPECT_TRUE(read_link(join(dir_, name)).loaded);
    EXPECT_FALSE(file_exists(join(join(special_folder(SpecialFolder::Programs), stub_state().start_menu), name)));
    EXPECT_STREQ(uninstall_list_text().c_str(), (join(dir_, name) + "\r\n").c_str());
}

TEST_F(IntegrationInstall, ShortcutFailuresAndUnsafeNamesAreLogged) {
    StubState& state = stub_state();
    const String target = join(dir_, "demo.exe");
    // The link's folder cannot be made: a file holds its name.
    const String blocked_folder = join(dir_, "blocked");
    write_whole_file(blocked_folder, "a file, not a folder");
    // Joined to the Programs folder, this name would climb out of it. The request name below does
    // the same from the desktop.
    state.start_menu = "..\\..\\outside";
    ShortcutRequest request;
    request.desktop = true;
    request.start_menu = true;
    request.target = target;
    request.name = "..\\..\\escaped";
    state.shortcut_requests.add(request);
    create_shortcuts();
    String link = join(blocked_folder, "inner");
    EXPECT_FALSE(create_shortcut(link, target, "", "", ""));
    // create_shortcut completes the caller's path with the extension even when it fails, so the
    // caller can name the exact file.
    EXPECT_STREQ(link.c_str(), join(blocked_folder, "inner.LNK").c_str());
    EXPECT_NE(state.problems.find("Install error " + join(special_folder(SpecialFolder::Desktop), "..\\..\\escaped")),
              String::kNotFound)
        << state.problems.c_str();
    EXPECT_NE(state.problems.find("..\\..\\outside"), String::kNotFound);
    EXPECT_FALSE(file_exists(join(folder_of(folder_of(special_folder(SpecialFolder::Desktop))), "escaped.LNK")));
}

TEST_F(IntegrationInstall, ProductKeysUnderBothRootsAndTheirFailure) {
    StubState& state = stub_state();
    state.registry_path = String("Keldane Tests\\") + product_;
    create_product_keys();
    EXPECT_TRUE(state.problems.empty()) << state.problems.c_str();
    EXPECT_TRUE(registry_key_exists(String("HKEY_LOCAL_MACHINE\\Software\\") + state.registry_path));
    EXPECT_TRUE(registry_key_exists(String("HKEY_CURRENT_USER\\Software\\") + state.registry_path));
    // Both keys lie outside what TearDown removes. They are deleted here, before registry_path
    // changes and their names are lost.
    delete_key(String("HKEY_LOCAL_MACHINE\\Software\\") + state.registry_path);
    delete_key(String("HKEY_CURRENT_USER\\Software\\") + state.registry_path);

    // A key name longer than the registry allows cannot be created.
    String too_long = "Keldane Tests\\";
    // A single key name may have at most 255 characters, so 300 are sure to be refused.
    for (int i = 0; i < 300; ++i) too_long += 'k';
    state.registry_path = too_long;
    create_product_keys();
    // Position 0 shows that the message opens the log. The path is given as the product states it,
    // without the root or "Software".
    EXPECT_EQ(state.problems.find("Error creating registry keys:\r\n" + too_long + "\r\n\r\n"), 0);
}

TEST_F(IntegrationInstall, PathLineAddedOnceAndRemoved) {
    const String autoexec = String::format("%c:\\autoexec.bat", boot_drive());
    const String folder = dir_;
    // The file gets the short form of the folder, so the expected line has to be built with
    // short_path as well.
    const String line = String("PATH=%PATH%;") + short_path(folder) + "\r\n";
    // An empty result means success; otherwise the function returns the message for the user. The
    // second call must succeed too, but add nothing.
    EXPECT_STREQ(modify_autoexec_path(folder, true).c_str(), "");
    EXPECT_STREQ(modify_autoexec_path(folder, true).c_str(), "");
    String text = file_text(autoexec);
    const int32_t first = text.find(line);
    ASSERT_NE(first, String::kNotFound) << text.c_str();
    // Searching on from first + 1 finds any second copy of the line.
    EXPECT_EQ(text.find(line, first + 1), String::kNotFound);

    // Removing also works when the line is the last one without its break.
    String cut = text;
    // Cuts off the line's CR LF, its last two characters: a line of 30 characters at position 40
    // loses positions 68 and 69.
    cut.erase(first + line.length() - 2, 2);
    ASSERT_TRUE(write_whole_file(autoexec, cut));
    EXPECT_STREQ(modify_autoexec_path(folder, false).c_str(), "");
    // Searched without the line break, because the shortened line had none and a search for the
    // full line would miss it if it were still there.
    EXPECT_EQ(file_text(autoexec).find(String("PATH=%PATH%;") + short_path(folder)), String::kNotFound);

    // A folder the command interpreter would read as commands is refused.
    const String hostile = join(dir_, "a&b");
    ASSERT_TRUE(create_folder(hostile));
    const String refused = modify_autoexec_path(hostile, true);
    // The refusal comes back as the returned text, which tells the user what to add by hand and
    // names the folder in its long form.
    EXPECT_EQ(refused.find("Unable to modify " + autoexec + ".  You will need to manually add " + hostile +
                           " to the PATH environment variable.\r\n\r\n"),
              0)
        << refused.c_str();
}

TEST_F(IntegrationInstall, UninstallKeyHoldsEveryValue) {
    StubState& state = stub_state();
    state.uninstall_subdir = "uninst";
    // The uninstaller goes into this folder, not into dir_, and the command lines and DisplayIcon
    // checked below must follow it there.
    state.uninstall_dir = join(dir_, "uninst");
    create_folder(state.uninstall_dir);
    state.display_name = "Demo Display";
    state.product_version = "v3.0b";
    state.registry_path = "Keldane Tests\\Demo";
    state.shared_files_text = "\"a.dll\"";
    state.product_fonts = "\"Demo Sans\" \"demo.ttf\" ";
    state.batches[archive::kBatchPreUninstall] = "echo one";
    state.title_text = "Demo 3.0";
    state.top_colour = 0x112233;
    state.bottom_colour = 0x445566;
    state.one_colour = false;
    // Set on purpose although TitleColor is expected to be gone at the end: a colour in the state
    // is not enough to have it registered.
    state.title_colour = 0x778899;
    // EstimatedSize is worked out from the sum of these lengths plus the uninstaller image, so
    // 2048 + 1 gives the 2049 used below.
    state.data_lengths.add(2048);
    state.data_lengths.add(1);
    // The installed uninstaller takes this date as its write time, not the time of the
    // installation.
    state.stub_date = {2024, 3, 5, 10, 20, 30};
    // Values an earlier installation left that this one must remove.
    ASSERT_TRUE(open_key(uninstall_key()));
    // Registering over an existing key must delete values that no longer apply. Here the company
    // is cleared, and only the first uninstall batch has text.
    write_text("Publisher", "Old Co");
    write_number("TitleColor", 5);
    write_text("UninstallBatch2", "old");
    close_key();
    state.company.clear();

    register_uninstaller();
    EXPECT_TRUE(state.problems.empty()) << state.problems.c_str();
    const String uninstaller = join(state.uninstall_dir, kUninstallerName);
    // The file on disk must match the image held in the state.
    EXPECT_STREQ(file_text(uninstaller).c_str(), state.uninstaller_image.c_str());
    DateTime written;
    ASSERT_TRUE(file_write_time(uninstaller, written));
    EXPECT_EQ(written.year, 2024);
    EXPECT_EQ(written.minute, 20);

    const String key = uninstall_key();
    // The quiet command differs from the normal one only by /a. Both put the program path and the
    // product name in quotes, since either may contain blanks.
    struct Text {
        const char* name;
        String value;
    } texts[] = {
        {"UninstallString", "\"" + uninstaller + "\" /u:\"" + product_ + "\""},
        {"QuietUninstallString", "\"" + uninstaller + "\" /a /u:\"" + product_ + "\""},
        {"DisplayName", "Demo Display"},
        {"InstallSource", "C:\\downloads\\setup.exe"},
        {"DisplayVersion", "v3.0b"},
        {"InstallLocation", dir_},
        {"ProductRegistry", "Keldane Tests\\Demo"},
        {"ProductStartMenu", state.start_menu},
        {"SharedPath", state.shared_dir},
        {"ProductFonts", "\"Demo Sans\" \"demo.ttf\" "},
        {"UninstallBatch1", "echo one"},
        {"SharedFiles", "\"a.dll\""},
        {"UninstallSubdir", "uninst"},
        {"DisplayTitle", "Demo 3.0"},
        {"DisplayIcon", uninstaller},
    };
    for (const Text& t : texts) {
        // Reported separately, so a value that was never written is not taken for one that merely
        // reads as the expected text.
        bool found = false;
        EXPECT_STREQ(registry_text(key, t.name, &found).c_str(), t.value.c_str()) << t.name;
        EXPECT_TRUE(found) << t.name;
    }
    // Depends on the day of the run, so only its presence is checked.
    EXPECT_FALSE(registry_text(key, "InstallDate").empty());
    // The version numbers come from the text "v3.0b", which gives major 3 and minor 0, while
    // DisplayVersion keeps the text as it is.
    struct Number {
        const char* name;
        uint32_t value;
    } numbers[] = {
        {"VersionMajor", 3}, {"VersionMinor", 0}, {"ProductFlags", archive::kFlagUninstallable},
        {"TopColor", 0x112233}, {"BottomColor", 0x445566}, {"MonoColor", 0},
        {"EstimatedSize", estimated_size_kb(2049 + state.uninstaller_image.length())},
        {"NoModify", 1}, {"NoRepair", 1},
    };
    for (const Number& n : numbers) {
        bool found = false;
        EXPECT_EQ(registry_number(key, n.name, &found), n.value) << n.name;
        EXPECT_TRUE(found) << n.name;
    }
    for (const char* gone : {"Publisher", "TitleColor", "UninstallBatch2"}) {
        // Starts as true, so only a lookup that reports the value missing lets the check pass.
        bool found = true;
        registry_text(key, gone, &found);
        EXPECT_FALSE(found) << gone;
    }
}

TEST_F(IntegrationInstall, HostileProductNamesRegisterAsDataOrAreRefused) {
    StubState& state = stub_state();
    // Also stored in product_, so that uninstall_key() and TearDown work on the key of this name.
    product_ = unique_name("Say \"Hi\" & 100% ~x");
    state.product_name = product_;
    register_uninstaller();
    EXPECT_TRUE(state.problems.empty()) << state.problems.c_str();
    const String uninstaller = join(dir_, kUninstallerName);
    // Each quote in the name is doubled inside the quoted argument, so "Hi" becomes \"\"Hi\"\",
    // while '&' and '%' stay as they are. The substr picks out the unique ending that unique_name
    // put after " ~x ": it skips the 4 characters of that piece.
    EXPECT_STREQ(registry_text(uninstall_key(), "UninstallString").c_str(),
                 ("\"" + uninstaller + "\" /u:\"Say \"\"Hi\"\" & 100% ~x " + product_.substr(product_.find(" ~x ") + 4) + "\"")
                     .c_str());

    // A name with a backslash would name a key below another one.
    state.problems.clear();
    // product_ keeps the earlier name, so TearDown still removes the key that was registered
    // above.
    state.product_name = "..\\Run";
    register_uninstaller();
    EXPECT_NE(state.problems.find("Unable to register the uninstall information."), String::kNotFound);
    EXPECT_FALSE(registry_key_exists(String(kUninstallKeyPrefix) + "..\\Run"));
}

TEST_F(IntegrationInstall, UninstallDataAndLogAfterAnAutomaticInstallation) {
    StubState& state = stub_state();
    // In the data file a line starting with '~' and a number opens the next string. This text
    // holds such a line, which must not be read as the start of string 10.
    state.strings[58] = "Failed to uninstall\r\n~10\r\nforged";
    add_uninstall_entry(join(dir_, "a.txt"), false);
    add_uninstall_entry(join(dir_, "sub"), true);
    // The same folder in capitals counts as a duplicate; the data checked below lists it once.
    add_uninstall_entry(join(dir_, "SUB"), true);
    // Entries are separated by line breaks, so a name containing one would add a second path to
    // the list of things to remove. It is refused with false.
    EXPECT_FALSE(add_uninstall_entry(join(dir_, "x\r\nC:\\windows\\win.ini"), false));
    state.problems.clear();
    ASSERT_TRUE(write_uninstall_data(dir_));
    const String data = file_text(join(dir_, kUninstallDataName));
    // Files stand as plain lines and folders behind a '~'. Two blank lines end the list before the
    // strings begin, and the first string is number 10.
    EXPECT_EQ(data.find(join(dir_, "a.txt") + "\r\n~" + join(dir_, "sub") + "\r\n\r\n\r\n[Strings]\r\n~10\r\nS10\r\n"),
              0)
        << data.c_str();
    // The blank put in front of the inner "~10" keeps it as text, and string 59 follows in its
    // proper place.
    EXPECT_NE(data.find("~58\r\nFailed to uninstall\r\n ~10\r\nforged\r\n~59\r\nS59\r\n"), String::kNotFound);

    // Asks for a log outright. An automatic installation without problems or notes would otherwise
    // write none, as the next test shows.
    state.flags |= archive::kFlagGenerateLog;
    report_installation_result();
    const String log = file_text(join(dir_, kInstallLogName));
    EXPECT_EQ(log.find(String("\r\nInstallation log for: ") + product_ + "\r\nInstall date: "), 0) << log.c_str();
    EXPECT_NE(log.find("Install type: New\r\nInstall location: " + dir_ + "\r\nInstaller version: 5.5\r\n\r\n"
                       "Installation complete\r\n\r\n"),
              String::kNotFound)
        << log.c_str();
}

TEST_F(IntegrationInstall, LogOnlyWhenAskedOrSomethingHappened) {
    StubState& state = stub_state();
    report_installation_result();
    EXPECT_FALSE(file_exists(join(dir_, kInstallLogName)));
    // The closing line is added to `problems` even when no log file is written, so an empty text
    // can no longer be expected after this call.
    EXPECT_STREQ(state.problems.c_str(), "Installation complete\r\n\r\n");

    // Removes the closing line of the first call, so that only the note can bring about the log.
    state.problems.clear();
    state.notes = "C:\\x.dll is up to date.\r\n";
    report_installation_result();
    EXPECT_NE(file_text(join(dir_, kInstallLogName)).find("\r\n\r\nC:\\x.dll is up to date.\r\n\r\nInstallation complete"),
              String::kNotFound);
}

TEST_F(IntegrationInstall, BackgroundBitmapSavedForTheUninstaller) {
    StubState& state = stub_state();
    // A 1x1 bitmap, 24 bits per pixel: 40-byte header, one padded pixel row.
    String dib;
    // Only 16 bytes are given; the language fills the other 24 with zeros.
    const uint8_t header[40] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    dib.append(reinterpret_cast<const char*>(header), 40);
    // The length is passed because the bytes include a zero. A row takes a multiple of 4 bytes, so
    // the 3 bytes of the single pixel get one byte of padding.
    dib.append("\x10\x20\x30\x00", 4);
    state.background_bitmap = dib;
    const String path = join(dir_, kUninstallerBitmapName);

    save_uninstaller_bitmap();  // without UninstallUseBitmap: nothing
    EXPECT_FALSE(file_exists(path));

    state.flags |= archive::kFlagUninstallUseBitmap;
    save_uninstaller_bitmap();
    const String saved = file_text(path);
    // Saving puts a 14-byte file header in front of the 44 bytes held in memory, which makes 58.
    // What follows the header must be unchanged.
    ASSERT_EQ(saved.length(), 14 + dib.length());
    EXPECT_EQ(saved.substr(0, 2), String("BM"));
    EXPECT_TRUE(saved.substr(14) == dib);
    // The saved file is entered in the uninstall list, once, and the earlier call without the flag
    // has entered nothing.
    EXPECT_STREQ(uninstall_list_text().c_str(), (path + "\r\n").c_str());
}

TEST_F(IntegrationInstall, SuccessBoxWhenNothingFailed) {
    StubState& state = stub_state();
    // The message box is expected only outside automatic mode.
    state.automatic = false;
    // Has to exist before the call below, which does not return until someone answers its box.
    MessageBoxAnswer answer("Installation complete", IDOK);
    report_installation_result();
    // Comes before text(), so the box has been found and answered by the time its text is
    // compared.
    ASSERT_TRUE(answer.finish());
    EXPECT_STREQ(answer.text().c_str(), (product_ + " is installed.").c_str());
    EXPECT_FALSE(file_exists(join(dir_, kInstallLogName)));
}

TEST_F(IntegrationInstall, PartialSuccessOffersTheLogWhichSaysWhy) {
    StubState& state = stub_state();
    state.automatic = false;
    // Product keys that cannot be created make the installation partial.
    String too_long = "Keldane Tests\\";
    for (int i = 0; i < 300; ++i) too_long += 'k';
    state.registry_path = too_long;
    // Puts its failure into `problems`, which is what turns the report from success into partial
    // success.
    create_product_keys();
    const String log_path = join(dir_, kInstallLogName);
    {
        // The inner block ends this helper before the second one starts waiting for a box with the
        // same title.
        MessageBoxAnswer answer("Partial success", IDNO);
        report_installation_result();
        ASSERT_TRUE(answer.finish());
        EXPECT_STREQ(answer.text().c_str(), ("Some parts failed; see " + log_path + ".  View the log?").c_str());
    }
    // The log exists although the answer was No: that answer only declines to view it.
    EXPECT_NE(file_text(log_path).find("Error creating registry keys:\r\n" + too_long), String::kNotFound);

    // Yes opens the log in its viewer. A fresh Wine prefix has no viewer for
    // ".log" files, as a Windows machine does: the test gives it Notepad's.
    const bool had_association = registry_key_exists("HKEY_CLASSES_ROOT\\.log");
    if (!had_association && open_key("HKEY_CLASSES_ROOT\\.log")) {
        // The empty name stands for the key's default value, which is where Windows looks up the
        // file type of an extension.
        write_text("", "txtfile");
        close_key();
    }
    // Deleted so that finding it again proves the second call wrote it anew.
    delete_file(log_path);
    {
        MessageBoxAnswer answer("Partial success", IDYES);
        report_installation_result();
        ASSERT_TRUE(answer.finish());
    }
    EXPECT_TRUE(file_exists(log_path));
    // The viewer is a separate program and takes time to open, hence a wait of up to 20 seconds.
    // Left open, it would outlive the test.
    EXPECT_TRUE(close_window_titled("Install.LOG", 20000));
    if (!had_association) delete_key("HKEY_CLASSES_ROOT\\.log");
}

// Shows the order through what the steps hand on. SharedFiles in the uninstall key holds text that
// counting the shared files produces, so counting comes before registering. Uninstall.DAT lists
// the uninstall shortcut, so the shortcuts are made before the data is written.
TEST_F(IntegrationInstall, CompletionInItsOrder) {
    StubState& state = stub_state();
    state.flags |= archive::kFlagAddToPath;
    state.registry_path = String("Keldane Tests\\") + product_;
    state.shared_file_list.add("c.dll");
    const String shared = join(state.shared_dir, "c.dll");
    counted_.add(shared);
    // Without a bitmap no entry for one can get into the uninstall list, whose exact beginning is
    // compared below.
    state.background_bitmap.clear();
    // Stands for a file copied earlier in the installation. It was entered first, so it must also
    // come first in the data file.
    add_uninstall_entry(join(dir_, "app.exe"), false);

    complete_installation();
    EXPECT_TRUE(state.problems.empty()) << state.problems.c_str();
    EXPECT_EQ(shared_count(shared), 1u);
    EXPECT_STREQ(registry_text(uninstall_key(), "SharedFiles").c_str(), "\"c.dll\"");
    EXPECT_TRUE(registry_key_exists(String("HKEY_CURRENT_USER\\Software\\") + state.registry_path));
    EXPECT_NE(file_text(String::format("%c:\\autoexec.bat", boot_drive())).find(short_path(dir_)), String::kNotFound);
    const String data = file_text(join(dir_, kUninstallDataName));
    EXPECT_EQ(data.find(join(dir_, "app.exe") + "\r\n" + join(dir_, String("Uninstall ") + product_ + ".LNK") +
                        "\r\n\r\n\r\n[Strings]"),
              0)
        << data.c_str();
    EXPECT_TRUE(file_exists(join(dir_, kUninstallerName)));

    // The PATH line and the product keys lie outside dir_ and are unknown to TearDown, so they are
    // undone here.
    modify_autoexec_path(dir_, false);
    delete_key(String("HKEY_LOCAL_MACHINE\\Software\\") + state.registry_path);
    delete_key(String("HKEY_CURRENT_USER\\Software\\") + state.registry_path);
}

}  // namespace
