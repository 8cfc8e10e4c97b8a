// The file rules on real files under Wine, damaged payloads, and the exit
// codes of the /e switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <memory>
#include <thread>

#include "archive/archive_format.h"
#include "codec/encoder.h"
#include "core/byte_cursor.h"
#include "strings/string_numbers.h"
#include "tests/e2e/installer_e2e_font.h"
#include "tests/e2e/installer_e2e_support.h"

using namespace crw;
using namespace crw::archive;
using namespace crw::testing;
using crw::uidriver::Dialog;

namespace {

// Each test builds a real installer from a recipe, runs it with a script of button presses, then
// compares the dialogues, exit code, target files, registry values and log with what the recipe
// should give. Targets that must exist beforehand are planted with a chosen date and attribute,
// because the installer decides by comparing them with the record. The executables share one
// temporary directory per process, created on the first call here, so each product name must be
// unique. Continuation parts have fixed names such as Disk2.CRX in that directory, so a part left
// by one test would be found by the next.
std::string exe_for(const std::string& product) {
    static const std::string dir = make_temp_directory("installer-files-e2e-" + std::to_string(GetCurrentProcessId()));
    return dir + product + ".exe";
}

// Two fixed dates serve for both planted files and records: a target at kOld under a record at
// kNew is out of date, and equal dates mean up to date.
const DateTimeRecord kOld = {2020, 1, 2, 3, 4, 5};
const DateTimeRecord kNew = {2024, 6, 7, 8, 9, 10};

// Puts a file with `data` and last-write time `date` (local) at `path`.
void place(const std::string& path, const std::string& data, const DateTimeRecord& date) {
    // A read-only attribute left by an earlier run would make the write below fail, so it is
    // cleared first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    write_file(path, String(data.data(), static_cast<int32_t>(data.size())));
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.year);
    st.wMonth = static_cast<WORD>(date.month);
    st.wDay = static_cast<WORD>(date.day);
    st.wHour = static_cast<WORD>(date.hour);
    st.wMinute = static_cast<WORD>(date.minute);
    st.wSecond = static_cast<WORD>(date.second);
    FILETIME local, utc;
    // SystemTimeToFileTime applies no time zone, so local fields give a local FILETIME. The next
    // call shifts it to UTC, which SetFileTime expects.
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    // The date is set through a second handle after the data is written, since writing the data
    // would itself move the last-write time.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);
}

// The length is passed on explicitly so that zero bytes survive. The stub and the packed test
// files are compared through this function, and a plain C string would end at the first zero.
std::string content(const std::string& path) {
    String bytes = read_file(path);
    return std::string(bytes.c_str(), static_cast<size_t>(bytes.length()));
}

// Where the tests expect kTypeShared records to land. The base comes from the registry at run
// time, so it follows the Windows or Wine set-up the test runs in.
std::string shared_dir() {
    char buffer[MAX_PATH] = {0};
    DWORD size = sizeof buffer;
    RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
                 RRF_RT_REG_SZ, nullptr, buffer, &size);
    return std::string(buffer) + "\\Keldane";
}

// Where the tests expect kTypeFont records to land, below whatever Windows directory the system
// reports.
std::string fonts_dir() {
    char windows[MAX_PATH] = {0};
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\Fonts";
}

// A text value under HKEY_LOCAL_MACHINE; "" when absent.
std::string machine_value(const std::string& key, const std::string& name) {
    char buffer[4096] = {0};
    DWORD size = sizeof buffer;
    // The type filter admits text values only, so a value of another type, or one too long for the
    // buffer, also comes back as "".
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return "";
    return buffer;
}

// A hidden top-level window on a thread of its own that counts the
// font-change notifications broadcast to all top-level windows.
class FontChangeListener {
public:
    // The window is created on the new thread because a window's messages are handled by the
    // thread that created it. The constructor returns only once the window exists, so a broadcast
    // sent after that is counted.
    FontChangeListener() {
        thread_ = std::thread([this] {
            WNDCLASSA cls{};
            cls.lpfnWndProc = procedure;
            cls.hInstance = GetModuleHandleA(nullptr);
            cls.lpszClassName = "CrwFontChangeListener";
            RegisterClassA(&cls);
            // Without a parent, WS_POPUP makes a real top-level window. A message-only window
            // would not receive broadcasts. WS_VISIBLE is left out, so nothing appears on the
            // screen.
            window_ = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                      nullptr, cls.hInstance, nullptr);
            // The window procedure is static and has no object, so the counter's address travels
            // in the window's user data. It stays valid because the destructor joins the thread,
            // and with it the window's end, before the members go.
            SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&count_));
            // Set last: the atomic store also publishes window_, a plain member, to the
            // constructing thread, which later posts to it.
            ready_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            // Only the thread that created a window may destroy it, so this happens here after the
            // message loop and not in the destructor.
            DestroyWindow(window_);
        });
        while (!ready_) Sleep(10);
    }
    ~FontChangeListener() {
        // WM_QUIT makes GetMessageA return 0, which ends the loop on the listener's thread.
        // PostQuitMessage would not do, since it acts on the calling thread's own queue.
        PostMessageA(window_, WM_QUIT, 0, 0);
        thread_.join();
    }
    int count() const { return count_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // Only this message is counted, and it still goes on to the default procedure like the
        // others.
        if (message == WM_FONTCHANGE)
            ++*reinterpret_cast<std::atomic<int>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        return DefWindowProcA(window, message, wparam, lparam);
    }
    // Empty at first and assigned in the constructor's body, so the thread starts only after the
    // members below are initialised. Starting it in an initialiser would let it run before ready_
    // and count_ exist.
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<int> count_{0};
    HWND window_ = nullptr;
};

}  // namespace

// Plants one target per rule, installs over them with /a, and tells from the bytes left behind
// which side won. The planted and the archived contents differ in every row, so a skipped file
// cannot pass for a replaced one.
TEST(InstallerFiles, InstallModesDatesAndVersions) {
    const std::string product = "CrwFileRules";
    const std::string dir = install_root(product);
    const std::string shared = shared_dir();
    remove_tree(dir);
    // CreateDirectoryA makes one level only, so the parent comes first. If the directory is
    // already there the call fails harmlessly.
    CreateDirectoryA("C:\\crw-e2e", nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    std::filesystem::create_directories(shared);
    // The existing targets: an old and a new file for each rule.
    place(dir + "\\always.txt", "old", kNew);
    // The overwrite-only rule needs a pair: this target exists and must be replaced, while
    // only-missing.txt is deliberately not planted and must not appear.
    place(dir + "\\only-existing.txt", "old", kOld);
    place(dir + "\\never.txt", "old", kOld);
    place(shared + "\\crw-shared-old.dat", "old", kOld);
    place(shared + "\\crw-shared-same.dat", "old", kNew);
    place(shared + "\\crw-never-shared.dat", "old", kOld);
    // A System file with a version resource: the stub itself is version 5.5.0.0.
    const std::string stub = content(program_directory() + "CRX-P.EXE");
    char system_dir[MAX_PATH];
    GetSystemDirectoryA(system_dir, MAX_PATH);
    const std::string system_target = std::string(system_dir) + "\\crw-versioned.dll";
    // The target is dated kOld and its record kNew, so by date alone it would be replaced. That it
    // survives shows the version decides for System files.
    place(system_target, stub, kOld);

    auto system_record = [](const std::string& name, const std::string& version) {
        FileRecord r = file_record(name, "new system file", kTypeSystem, 0, kNew);
        // For a System record the text field carries the version as two ten-digit numbers, so
        // "0000000004.0000000000" stands for 4.0.
        r.text = version.c_str();
        return r;
    };
    std::vector<FileRecord> files = {
        file_record("always.txt", "new always", kTypeNormal, kModeAlways, kOld),
        file_record("only-existing.txt", "new only", kTypeNormal, kModeOverwriteOnly, kNew),
        file_record("only-missing.txt", "new missing", kTypeNormal, kModeOverwriteOnly, kNew),
        file_record("never.txt", "new never", kTypeNormal, kModeNeverOverwrite, kNew),
        file_record("crw-shared-old.dat", "new shared", kTypeShared, 0, kNew),
        file_record("crw-shared-same.dat", "new shared", kTypeShared, 0, kNew),
        file_record("crw-never-shared.dat", "new never shared", kTypeShared, kModeNeverOverwrite, kNew),
        system_record("crw-versioned.dll", "0000000004.0000000000"),
        file_record("no-date.txt", "no date", kTypeNormal, 0, {0, 0, 0, 0, 0, 0}),
    };
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.settings.flags |= kFlagVerifyFiles;
    recipe.files = files;
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    SYSTEMTIME before;
    GetLocalTime(&before);
    // The script is empty because /a should ask nothing. A dialogue that did appear would end the
    // run and be listed in the failure message.
    Seen seen = run_installer(exe, "/a", {});
    ASSERT_TRUE(seen.exited);
    EXPECT_TRUE(seen.dialogs.empty()) << captions(seen);

    EXPECT_EQ(content(dir + "\\always.txt"), "new always");        // dates never matter for Normal
    EXPECT_EQ(content(dir + "\\only-existing.txt"), "new only");
    EXPECT_FALSE(path_exists(dir + "\\only-missing.txt"));
    EXPECT_EQ(content(dir + "\\never.txt"), "old");
    EXPECT_EQ(content(shared + "\\crw-shared-old.dat"), "new shared");
    EXPECT_EQ(content(shared + "\\crw-shared-same.dat"), "old");   // same date: up to date
    EXPECT_EQ(content(shared + "\\crw-never-shared.dat"), "new never shared");  // date rule
    EXPECT_EQ(content(system_target), stub);                       // 4.0 is not newer than 5.5
    EXPECT_EQ(content(dir + "\\no-date.txt"), "no date");
    DateTimeRecord written;
    ASSERT_TRUE(local_write_time(dir + "\\no-date.txt", written));
    EXPECT_EQ(written.year, before.wYear);  // month 0: the file keeps the time of writing
    ASSERT_TRUE(local_write_time(dir + "\\always.txt", written));
    // The target was planted at kNew and the record carries kOld, so the date went backwards: the
    // installer stamps the record's date even when it is older.
    EXPECT_TRUE(written == kOld);
    // This file lies in the system directory, outside the tree that remove_tree clears at the
    // start of the test, so it is deleted by hand.
    DeleteFileA(system_target.c_str());
}

// Drives a table of fonts through one run. Each row states the bytes the file should hold
// afterwards and whether ProductFonts should list it, and the expected registry text is built from
// the same rows.
TEST(InstallerFiles, FontsGoToTheFontsFolderAndAreRecorded) {
    const std::string product = "CrwFonts";
    const std::string fonts = fonts_dir();
    remove_tree(install_root(product));
    // Clears entries of an earlier run, so that the ProductFonts text compared below comes from
    // this run alone.
    delete_uninstall_key(product);
    const std::string sans = tiny_truetype_font("Crw Test Sans");
    const std::string serif = tiny_truetype_font("Crw Test Serif");
    const std::string kept = tiny_truetype_font("Crw Test Kept");
    // Existing targets for the date rule: one as new as the record, one older.
    place(fonts + "\\crwfont-uptodate.ttf", "installed font", kNew);
    place(fonts + "\\crwfont-outdated.ttf", "installed font", kOld);
    struct Font {
        std::string name, full_name, data;
        uint32_t flags;
        std::string after;  // the file's bytes afterwards
        bool recorded;      // in ProductFonts
    };
    // The up-to-date row offers real font data against the planted "installed font" text, so the
    // bytes left show that it was skipped. The broken row is still written to disk but not
    // recorded. The kept row is installed yet stays out of ProductFonts because of its
    // leave-on-uninstall flag.
    const std::vector<Font> table = {
        {"crwfont-new.ttf", "Crw Test Sans", sans, 0, sans, true},
        {"crwfont-uptodate.ttf", "Crw Test Old", sans, 0, "installed font", false},
        {"crwfont-outdated.ttf", "Crw Test Serif", serif, 0, serif, true},
        {"crwfont-broken.ttf", "Crw Test Broken", "not a font at all", 0, "not a font at all", false},
        {"crwfont-kept.ttf", "Crw Test Kept", kept, kFileLeaveOnUninstall, kept, false},
    };
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    std::string product_fonts;
    for (const Font& f : table) {
        FileRecord record = file_record(f.name, f.data, kTypeFont, f.flags, kNew);
        // For a font record the text field carries the full font name, which is the name that
        // ProductFonts pairs with the file.
        record.text = f.full_name.c_str();
        recipe.files.push_back(record);
        // Pairs follow the order of the records, each ending in a space. With this table the text
        // is "Crw Test Sans" "crwfont-new.ttf" "Crw Test Serif" "crwfont-outdated.ttf" and a
        // trailing space, quotes included.
        if (f.recorded) product_fonts += "\"" + f.full_name + "\" \"" + f.name + "\" ";
    }
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    // Must exist before the installer starts, since a broadcast reaches only windows that are open
    // at that moment.
    FontChangeListener listener;
    Seen seen = run_installer(exe, "/a /e", {});
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_TRUE(seen.dialogs.empty()) << captions(seen);
    EXPECT_EQ(seen.exit_code, 2u);  // the broken font is a problem
    // Announced after the loop (other tests sharing the Wine session may add
    // their own notifications, so only "at least one" is certain).
    EXPECT_GE(listener.count(), 1);

    for (const Font& f : table) {
        const std::string path = fonts + "\\" + f.name;
        EXPECT_EQ(content(path), f.after) << f.name;
        DateTimeRecord written;
        ASSERT_TRUE(local_write_time(path, written)) << f.name;
        EXPECT_TRUE(written == kNew) << f.name;  // up to date: it already had the record's date
    }
    const std::string uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    EXPECT_EQ(machine_value(uninstall_key, "ProductFonts"), product_fonts);
    // The font resource is what registers a font; nothing goes to the Fonts key.
    const std::string fonts_key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    EXPECT_EQ(machine_value(fonts_key, "Crw Test Sans (TrueType)"), "");

    const std::string log = content(install_root(product) + "\\Uninstall\\Install.LOG");
    EXPECT_NE(log.find(english(text::kInstallError) + " " + fonts + "\\crwfont-broken.ttf\r\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find(fonts + "\\crwfont-uptodate.ttf is up to date.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(fonts + "\\crwfont-outdated.ttf is out of date and will be replaced.\r\n"),
              std::string::npos) << log;
    for (const Font& f : table) {
        const std::string path = fonts + "\\" + f.name;
        // The font is unregistered before its file is deleted, because a loaded font resource can
        // keep the file in use. For rows that were never registered the call merely fails.
        RemoveFontResourceA(path.c_str());
        DeleteFileA(path.c_str());
    }
    delete_uninstall_key(product);
}

// Runs the same read-only target with and without kFlagOverwriteReadOnly. A probe file first finds
// out whether the attribute stops writes at all, since otherwise the case without the flag would
// prove nothing.
TEST(InstallerFiles, ReadOnlyTargets) {
    struct Case {
        std::string product;
        bool overwrite_ro;
        bool replaced;
    } cases[] = {{"CrwReadOnlyYes", true, true}, {"CrwReadOnlyNo", false, false}};
    // Wine keeps the read-only attribute as missing write permission, which
    // root writes through; installer_e2e_readonly.sh runs this test where it
    // holds and says so in CRW_READ_ONLY_ENFORCED.
    const std::string probe = install_root("CrwReadOnlyProbe.txt");
    CreateDirectoryA("C:\\crw-e2e", nullptr);
    place(probe, "probe", kOld);
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    // The probe is the attempt itself: if a read-only file opens for writing, the attribute is not
    // enforced here.
    HANDLE writable = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool read_only_enforced = writable == INVALID_HANDLE_VALUE;
    if (writable != INVALID_HANDLE_VALUE) CloseHandle(writable);
    // DeleteFileA refuses read-only files, so the attribute has to go first.
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(probe.c_str());
    if (!read_only_enforced) {
        // When the runner promises enforcement, a writable probe is a failure and not a skip.
        // Otherwise a broken runner would look like a test that simply did not apply.
        if (std::getenv("CRW_READ_ONLY_ENFORCED"))
            FAIL() << "read-only files are writable although the runner dropped root's override";
        GTEST_SKIP() << "read-only files are writable here (root under Wine); "
                        "run through installer_e2e_readonly.sh";
    }
    for (const Case& c : cases) {
        const std::string dir = install_root(c.product);
        remove_tree(dir);
        CreateDirectoryA("C:\\crw-e2e", nullptr);
        CreateDirectoryA(dir.c_str(), nullptr);
        place(dir + "\\locked.txt", "old", kOld);
        // Set after place, which makes the file normal in order to write it.
        SetFileAttributesA((dir + "\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        ArchiveRecipe recipe;
        recipe.settings = installer_settings(c.product);
        if (c.overwrite_ro) recipe.settings.flags |= kFlagOverwriteReadOnly;
        recipe.files = {file_record("locked.txt", "new", kTypeNormal, 0, kNew)};
        const std::string exe = exe_for(c.product);
        ASSERT_TRUE(write_installer(exe, recipe));
        // Interactive: the greeting, then the result box.
        Seen seen = run_installer(exe, "/e", {press("Yes"), press(c.replaced ? "OK" : "No")});
        ASSERT_TRUE(seen.exited) << c.product << captions(seen);
        EXPECT_EQ(content(dir + "\\locked.txt"), c.replaced ? "new" : "old") << c.product;
        ASSERT_EQ(seen.dialogs.size(), 2u) << captions(seen);
        if (c.replaced) {
            EXPECT_EQ(seen.dialogs[1].caption, english(text::kInstallationSuccessfulTitle));
            EXPECT_EQ(seen.exit_code, 0u);
        } else {
            EXPECT_EQ(seen.dialogs[1].caption, english(text::kPartialSuccessTitle)) << captions(seen);
            EXPECT_EQ(seen.exit_code, 2u);
            // Three failed attempts, one line.
            const std::string log = content(dir + "\\Uninstall\\Install.LOG");
            const std::string line = english(text::kInstallError) + " " + dir + "\\locked.txt\r\n";
            const size_t first = log.find(line);
            EXPECT_NE(first, std::string::npos) << log;
            // Searching again from one character past the first hit finds a second copy of the
            // line if there is one, which shows that the repeated attempts are logged once.
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
        }
        const DWORD attributes = GetFileAttributesA((dir + "\\locked.txt").c_str());
        // With the flag the replaced file also loses the attribute; without it the untouched file
        // keeps it.
        EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, !c.overwrite_ro) << c.product;
        // Leaves the file deletable for the clean-up of a later run.
        SetFileAttributesA((dir + "\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Holds a shared file open while the installer tries to replace it, then checks all three results:
// the question about restarting, the new bytes parked in a temporary file, and the rename
// registered for the next start.
TEST(InstallerFiles, TargetInUseIsReplacedAtRestart) {
    const std::string product = "CrwInUse";
    const std::string dir = install_root(product);
    const std::string shared = shared_dir();
    // Also removes temporary files of an earlier run, which the search for "XXX*" below could
    // otherwise find instead of this run's.
    remove_tree(dir);
    std::filesystem::create_directories(shared);
    const std::string target = shared + "\\crw-in-use.dat";
    place(target, "old", kOld);
    // Held open without write sharing, as a running program holds its DLL.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.files = {file_record("crw-in-use.dat", "new in use", kTypeShared, 0, kNew)};
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    // The presses answer the greeting, the success box and the restart question. The last is No,
    // so that nothing restarts during the test.
    Seen seen = run_installer(exe, "", {press("Yes"), press("OK"), press("No")});
    // Held for the whole run and closed before the first assertion, because a failing ASSERT
    // returns at once and would leave the handle open.
    CloseHandle(held);
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);
    ASSERT_EQ(seen.dialogs.size(), 3u) << captions(seen);
    EXPECT_EQ(seen.dialogs[2].caption, english(text::kWarningTitle));
    EXPECT_EQ(seen.dialogs[2].joined_text(), english(text::kRebootRequired));
    EXPECT_EQ(content(target), "old");
    // The new bytes wait in an "XXX" temporary file in the installation directory.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\XXX*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no temporary file";
    FindClose(search);
    EXPECT_EQ(content(dir + "\\" + found.cFileName), "new in use");
    // And the rename is pending for the next restart.
    char pending[8192] = {0};
    DWORD size = sizeof pending;
    RegGetValueA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                 "PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, pending, &size);
    // The value is a list of zero-terminated strings, so the text is built with its size. From the
    // pointer alone it would end after the first name.
    std::string renames(pending, size);
    // Upper case on both sides makes the search independent of how the path was stored. The cast
    // to unsigned char is needed because toupper is undefined for negative values.
    for (char& ch : renames) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    std::string wanted = "CRW-IN-USE.DAT";
    EXPECT_NE(renames.find(wanted), std::string::npos) << renames;
}

// How the continuation part of a spanned case is damaged. A part that opens
// but cannot be read whole gives code 50; one larger than a payload buffer
// may grow does that on every platform (a byte-range lock held by another
// process would too on Windows, but Wine's reads pass through such locks).
enum class PartDamage {
    None,       // not spanned
    Oversized,  // more than 1 GB, made sparse so that it costs no disk space
};

// Writes the continuation part `path` with `bytes`, then extends it past the
// largest payload buffer; false when the file could not be made.
bool write_oversized_part(const std::string& path, const String& bytes) {
    if (!write_file(path, bytes)) return false;
    HANDLE part = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (part == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    // 0x40000001 is 1073741825, one byte more than 2^30.
    end.QuadPart = 0x40000001LL;
    // The end is moved only if the seek succeeded, and the handle is closed on either result, so
    // the caller can delete the part afterwards.
    const bool done = SetFilePointerEx(part, end, nullptr, FILE_BEGIN) && SetEndOfFile(part);
    CloseHandle(part);
    return done;
}

TEST(InstallerFiles, DamagedPayloadsGiveTheirCode) {
    auto corrupt_text = [](int code) {
        std::string t = english(text::kArchiveIsCorrupt);
        return t.replace(t.find("%d"), 2, std::to_string(code));
    };
    struct Case {
        int code;
        std::function<void(ArchiveRecipe&)> damage;
        PartDamage part = PartDamage::None;
        // Damage inside a record is met where the record is read: the files
        // before it stay written. Damage to the stored bytes or the packed
        // stream is found before any file is written.
        bool first_written = false;
    } cases[] = {
        {70, [](ArchiveRecipe& r) { r.files[0].name = ""; }},
        {110, [](ArchiveRecipe& r) { r.files[1].type = 3; }, PartDamage::None, true},
        {112, [](ArchiveRecipe& r) { r.files[0].flags = kModeExclude; }},
        {100, [](ArchiveRecipe& r) {
             // The last data byte of the second record changes; the payload
             // checksum is taken again, so only the record's own one fails.
             auto checksum = std::make_shared<uint32_t>(0);
             r.damage_payload = [checksum](String& p) {
                 p.data()[p.length() - 30] ^= 1;
                 *checksum = p.checksum();
             };
             r.damage_settings = [checksum](ArchiveSettings& s) { s.payload_checksum = *checksum; };
         }, PartDamage::None, true},
        {55, [](ArchiveRecipe& r) { r.damage_payload = [](String& p) { p.data()[3] ^= 1; }; }},
        {60, [](ArchiveRecipe& r) { r.settings.flags |= kFlagPacked; }},
        {50, nullptr, PartDamage::Oversized},
    };
    const String stub = read_file(program_directory() + "CRX-P.EXE");
    ASSERT_GT(stub.length(), 0);
    int index = 0;
    for (Case& c : cases) {
        const std::string product = "CrwDamaged" + std::to_string(c.code) + "_" + std::to_string(index++);
        remove_tree(install_root(product));
        ArchiveRecipe recipe;
        recipe.settings = installer_settings(product);
        recipe.files = {file_record("a.txt", "first file"), file_record("b.txt", "second file data")};
        if (c.damage) c.damage(recipe);
        const std::string exe = exe_for(product);
        const std::string part_path = exe.substr(0, exe.rfind('\\') + 1) + "Disk2.CRX";
        if (c.part == PartDamage::None) {
            ASSERT_TRUE(write_installer(exe, recipe)) << c.code;
        } else {
            // A payload too large for the first file: the rest is in Disk2.CRX.
            recipe.files[1].data = String(std::string(20000, 'p').c_str(), 20000);
            ArchiveParts parts = build_archive_parts(stub, recipe, stub.length() + 8192 + 100);
            ASSERT_GT(parts.remainder.length(), 0) << "the payload fits the first file";
            ASSERT_TRUE(write_file(exe, parts.first_file));
            ASSERT_TRUE(write_oversized_part(part_path, parts.remainder)) << product;
        }
        Seen seen = run_installer(exe, "/a /e", {press("OK")});
        if (c.part != PartDamage::None) DeleteFileA(part_path.c_str());
        ASSERT_TRUE(seen.exited) << product;
        ASSERT_EQ(seen.dialogs.size(), 1u) << product << captions(seen);
        EXPECT_EQ(seen.dialogs[0].caption, "FATAL ERROR") << product;
        EXPECT_EQ(seen.dialogs[0].joined_text(), corrupt_text(c.code)) << product;
        EXPECT_EQ(seen.exit_code, 4u) << product;
        EXPECT_EQ(path_exists(install_root(product) + "\\a.txt"), c.first_written) << product;
        if (c.first_written) {
            EXPECT_EQ(content(install_root(product) + "\\a.txt"), "first file") << product;
        }
        EXPECT_FALSE(path_exists(install_root(product) + "\\b.txt")) << product;
    }
}

// Bytes that pack well but not to nothing: words with a random byte now and
// then.
std::string packable_bytes(size_t size, unsigned seed) {
    std::string bytes;
    bytes.reserve(size);
    unsigned state = seed;
    const char* words[] = {"cratewright ", "payload ", "piece ", "window ", "\r\n"};
    while (bytes.size() < size) {
        // A linear congruential step; unsigned overflow wraps by definition, so a seed gives the
        // same bytes on every run. Seed 1 gives 1103527590: shifted by 16 it is 16838, and 16838 %
        // 5 = 3 picks "window ". Shifted by 8 it is 4310654, which leaves 5 when divided by 7, so
        // no random byte follows.
        state = state * 1103515245u + 12345u;
        bytes += words[(state >> 16) % 5];
        if ((state >> 8) % 7 == 0) bytes += static_cast<char>(state >> 24);
    }
    // The last word may run past the wanted size, so the surplus is cut to make the length exact.
    bytes.resize(size);
    return bytes;
}

// The recipe's payload is packed (flag 0x20) with its length and checksum
// taken from the packed bytes; `damage` then changes the packed stream.
// `before_packing` changes the records' bytes first.
void pack_payload(ArchiveRecipe& recipe, std::function<void(String&)> damage = nullptr,
                  std::function<void(String&)> before_packing = nullptr) {
    auto stored = std::make_shared<String>();
    recipe.damage_payload = [stored, damage, before_packing](String& payload) {
        if (before_packing) before_packing(payload);
        ASSERT_TRUE(compress_string(payload));
        if (damage) damage(payload);
        *stored = payload;
    };
    recipe.damage_settings = [stored](ArchiveSettings& s) {
        s.flags |= kFlagPacked;
        s.payload_length = stored->length();
        s.payload_checksum = stored->checksum();
    };
}

// Packs the recipe's payload and installs it with "/a /e": the installer
// must end by itself, show no box and report a completed installation.
void install_packed_silently(const std::string& product, ArchiveRecipe& recipe) {
    pack_payload(recipe);
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    Seen seen = run_installer(exe, "/a /e", {});
    ASSERT_TRUE(seen.exited);
    EXPECT_TRUE(seen.dialogs.empty()) << captions(seen);
    EXPECT_EQ(seen.exit_code, 0u);
}

TEST(InstallerFiles, PackedPayloadsAreWrittenPieceByPiece) {
    // Files longer than the pieces the stub decodes at a time, verified
    // (read back, so read again from the payload) between small ones.
    const std::string big = packable_bytes((9u << 20) + 123, 1);
    const std::string second = packable_bytes((5u << 20) + 7, 2);
    const std::string product = "CrwPackedPieces";
    const std::string dir = install_root(product);
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.settings.flags |= kFlagVerifyFiles;
    recipe.files = {file_record("first.txt", "small first"),
                    file_record("big.bin", big),
                    file_record("sub\\second.bin", second),
                    file_record("last.txt", "small last")};
    ASSERT_NO_FATAL_FAILURE(install_packed_silently(product, recipe));
    EXPECT_EQ(content(dir + "\\first.txt"), "small first");
    EXPECT_TRUE(content(dir + "\\big.bin") == big);
    EXPECT_TRUE(content(dir + "\\sub\\second.bin") == second);
    EXPECT_EQ(content(dir + "\\last.txt"), "small last");

    // A packed stream cut at its end (its checksum taken again, so only the
    // decoding fails) is found before the first file is written.
    const std::string damaged = "CrwPackedCut";
    ArchiveRecipe cut;
    cut.settings = installer_settings(damaged);
    cut.files = recipe.files;
    pack_payload(cut, [](String& packed) { packed.set_length(packed.length() - 1); });
    const std::string damaged_exe = exe_for(damaged);
    ASSERT_TRUE(write_installer(damaged_exe, cut));
    Seen refused = run_installer(damaged_exe, "/a /e", {press("OK")});
    ASSERT_TRUE(refused.exited);
    ASSERT_EQ(refused.dialogs.size(), 1u) << captions(refused);
    EXPECT_NE(refused.dialogs[0].joined_text().find("60"), std::string::npos) << refused.dialogs[0].joined_text();
    EXPECT_FALSE(path_exists(install_root(damaged) + "\\first.txt"));

    // A large file written as it is decoded whose record checksum then
    // proves wrong: the half-written file is removed, the file before it
    // stays, and nothing after it is written.
    const std::string wrong = "CrwPackedWrongSum";
    remove_tree(install_root(wrong));
    ArchiveRecipe sum;
    sum.settings = installer_settings(wrong);
    sum.files = {file_record("first.txt", "small first"), file_record("big.bin", big),
                 file_record("last.txt", "small last")};
    const std::string wrong_exe = exe_for(wrong);
    pack_payload(sum, nullptr, [](String& payload) {
        // One byte in the middle of big.bin's data, before packing.
        const int32_t at = payload.find("big.bin") + (4 << 20);
        payload.data()[at] ^= 0x20;
    });
    ASSERT_TRUE(write_installer(wrong_exe, sum));
    Seen summed = run_installer(wrong_exe, "/a /e", {press("OK")});
    ASSERT_TRUE(summed.exited);
    ASSERT_EQ(summed.dialogs.size(), 1u) << captions(summed);
    EXPECT_NE(summed.dialogs[0].joined_text().find("100"), std::string::npos) << summed.dialogs[0].joined_text();
    EXPECT_EQ(content(install_root(wrong) + "\\first.txt"), "small first");
    EXPECT_FALSE(path_exists(install_root(wrong) + "\\big.bin"));
    EXPECT_FALSE(path_exists(install_root(wrong) + "\\last.txt"));
}

TEST(InstallerFiles, PackedPayloadsDecodedAheadKeepEveryFile) {
    // The payload is decoded ahead of the file loop into a ring of a few
    // megabytes that wraps several times here; files that are at hand whole
    // are written from the ring after their records are read, so each must
    // still hold its own bytes, whatever the decoding thread has put since.
    std::vector<std::string> contents;
    auto name_of = [](unsigned i) { return "part" + std::to_string(10 + i) + ".bin"; };
    ArchiveRecipe recipe;
    const std::string product = "CrwPackedAhead";
    recipe.settings = installer_settings(product);
    for (unsigned i = 0; i < 48; ++i) {
        contents.push_back(packable_bytes((512u << 10) + 37 * i, 100 + i));
        recipe.files.push_back(file_record(name_of(i), contents.back()));
    }
    ASSERT_NO_FATAL_FAILURE(install_packed_silently(product, recipe));
    const std::string dir = install_root(product);
    for (unsigned i = 0; i < contents.size(); ++i) {
        EXPECT_TRUE(content(dir + "\\" + name_of(i)) == contents[i]) << name_of(i);
    }
}

// Pairs each outcome with and without /e. With the switch a finished installation gives 0 and a
// cancelled one 3; without it both give 1, so the code alone does not tell them apart.
TEST(InstallerFiles, ExitStatusSwitch) {
    struct Case {
        std::string product;
        std::string arguments;
        std::vector<Step> script;
        DWORD exit_code;
    } cases[] = {
        {"CrwExitDone", "/a /e", {}, 0},
        {"CrwExitPlain", "/a", {}, 1},
        {"CrwExitCancel", "/e", {press("No")}, 3},
        {"CrwExitCancelPlain", "", {press("No")}, 1},
    };
    for (const Case& c : cases) {
        remove_tree(install_root(c.product));
        ArchiveRecipe recipe;
        recipe.settings = installer_settings(c.product);
        recipe.files = {file_record("a.txt", "file")};
        const std::string exe = exe_for(c.product);
        ASSERT_TRUE(write_installer(exe, recipe));
        Seen seen = run_installer(exe, c.arguments, c.script);
        ASSERT_TRUE(seen.exited) << c.product << captions(seen);
        EXPECT_EQ(seen.exit_code, c.exit_code) << c.product << captions(seen);
    }
}

// Takes the user's path through a spanned archive: the second part is missing at first, the
// request is cancelled, the abort is declined, and each part is then supplied just before OK is
// pressed.
TEST(InstallerFiles, SpannedArchiveAsksForEachPart) {
    const std::string product = "CrwSpanned";
    remove_tree(install_root(product));
    // Three files' worth of data that does not fit the first file's room.
    std::string big(30000, '\0');
    // The pattern makes neighbouring bytes differ, so parts joined in the wrong order or at the
    // wrong place would show. For i = 1, 7919 >> 3 is 989, whose low byte is 0xDD.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
    std::vector<FileRecord> files = {file_record("one.bin", big.substr(0, 10000)),
                                     file_record("two.bin", big.substr(10000, 10000)),
                                     file_record("three.bin", big.substr(20000))};
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.files = files;
    const String stub = read_file(program_directory() + "CRX-P.EXE");
    ASSERT_GT(stub.length(), 0);
    // A medium with room for the stub and 8192 section bytes: the rest goes
    // to Disk2.CRX and Disk3.CRX, cut in two here.
    ArchiveParts parts = build_archive_parts(stub, recipe, stub.length() + 8192 + 100);
    ASSERT_GT(parts.remainder.length(), 2) << "the payload fits the first file";
    // With an odd length the second half is one byte longer, which is why part 3 is given the
    // length minus half and not half again.
    const int32_t half = parts.remainder.length() / 2;
    const std::string exe = exe_for(product);
    const std::string dir = exe.substr(0, exe.rfind('\\') + 1);
    const std::string part2 = dir + "Disk2.CRX", part3 = dir + "Disk3.CRX";
    // With a part already present the installer would have no reason to ask for it, and the
    // dialogue count below would no longer hold.
    DeleteFileA(part2.c_str());
    DeleteFileA(part3.c_str());
    ASSERT_TRUE(write_file(exe, parts.first_file));
    // Returns a step's `before` action, which holds its own copies of the path and range. It
    // writes the part while the request is on the screen, so the file is there when OK is pressed.
    auto put = [&](const std::string& path, int32_t from, int32_t count) {
        return [=](const Dialog&) { write_file(path, parts.remainder.substr(from, count)); };
    };
    Seen seen = run_installer(exe, "", {
        press("Yes"),                                                       // greeting
        press("Cancel"),                                                    // part 2 missing
        press("No"),                                                        // do not abort
        {"OK", put(part2, 0, half)},                                        // part 2 again
        {"OK", put(part3, half, parts.remainder.length() - half)},          // part 3
        press("OK"),                                                        // success
    });
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);
    ASSERT_EQ(seen.dialogs.size(), 6u) << captions(seen);
    const std::string drive = dir.substr(0, 1);
    auto disk_request = [&](int n, const std::string& path) {
        return "Please insert disk #" + std::to_string(n) + " into drive " + drive + ":";
    };
    // Dialogues 1 and 3 are the same request: declining to abort leads back to part 2 and not on
    // to part 3.
    for (int i : {1, 3}) {
        EXPECT_EQ(seen.dialogs[i].caption, english(text::kInsertNextDiskTitle));
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with the request.
        EXPECT_EQ(seen.dialogs[i].joined_text().rfind(disk_request(2, part2), 0), 0u)
            << seen.dialogs[i].joined_text();
        EXPECT_NE(seen.dialogs[i].joined_text().find("Filename: " + part2), std::string::npos);
    }
    EXPECT_EQ(seen.dialogs[2].joined_text(), english(text::kAbortInstallationQuestion));
    EXPECT_EQ(seen.dialogs[4].joined_text().rfind(disk_request(3, part3), 0), 0u)
        << seen.dialogs[4].joined_text();
    EXPECT_EQ(seen.dialogs[5].joined_text(), english(text::kInstallationSuccessful));
    // Each file is compared whole, with its length given explicitly because the pattern contains
    // zero bytes.
    for (const FileRecord& r : files)
        EXPECT_TRUE(same_bytes(install_root(product) + "\\" + r.name.c_str(),
                               std::string(r.data.c_str(), r.data.length())))
            << r.name.c_str();
}

// The counterpart to a missing part: the continuation is there but holds more than the archive
// recorded.
TEST(InstallerFiles, SpannedPartsLongerThanThePayloadGiveCode53) {
    const std::string product = "CrwSpannedLong";
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.files = {file_record("one.bin", std::string(20000, 'x'))};
    const String stub = read_file(program_directory() + "CRX-P.EXE");
    ArchiveParts parts = build_archive_parts(stub, recipe, stub.length() + 8192 + 100);
    ASSERT_GT(parts.remainder.length(), 0);
    const std::string exe = exe_for(product);
    const std::string dir = exe.substr(0, exe.rfind('\\') + 1);
    ASSERT_TRUE(write_file(exe, parts.first_file));
    // The added text makes the part 17 bytes longer than the remainder. The payload's own bytes
    // stay intact, so the surplus length is the only thing wrong.
    ASSERT_TRUE(write_file(dir + "Disk2.CRX", parts.remainder + "one byte too many"));
    Seen seen = run_installer(exe, "/a /e", {press("OK")});
    ASSERT_TRUE(seen.exited) << captions(seen);
    ASSERT_EQ(seen.dialogs.size(), 1u) << captions(seen);
    std::string expected = english(text::kArchiveIsCorrupt);
    expected.replace(expected.find("%d"), 2, "53");
    EXPECT_EQ(seen.dialogs[0].caption, "FATAL ERROR");
    EXPECT_EQ(seen.dialogs[0].joined_text(), expected);
    EXPECT_EQ(seen.exit_code, 4u);
    // Removes the overlong part from the shared directory, where another spanned test would
    // otherwise read it as its own.
    DeleteFileA((dir + "Disk2.CRX").c_str());
}
