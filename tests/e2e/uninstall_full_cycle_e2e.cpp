// The whole cycle: a product that uses every feature, built by the project's
// writer on the real stub, installed by the real installer with /a and
// uninstalled through the UninstallString the installer stored, answering
// the greeting, "Delete font?" and "Delete shared file?" as a person would.
// Wine's C: drive (every path, size and content hash) and HKLM and HKCU
// (exported with Wine's regedit) are the same before and after, apart from
// the differences listed below with their reasons.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_settings.h"
#include "core/file_system.h"
#include "tests/e2e/uninstall_e2e_support.h"
#include "tests/support/test_archives.h"

using namespace crw;
using namespace crw::archive;
using namespace crw::testing;

namespace {

constexpr char kProduct[] = "crw e2e Full Cycle";
constexpr char kRoot[] = "C:\\crw-e2e-cycle";
// The test's own notes (registry exports, the batches' marks): not part of
// what is compared. kRoot is the test's folder that holds the location.
constexpr char kNotes[] = "C:\\crw-e2e-cycle-notes";
constexpr char kFontSource[] = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

uint64_t content_hash(const std::string& path) {
    // FNV-1a over the bytes.
    uint64_t hash = 1469598103934665603ull;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        for (DWORD i = 0; i < got; ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    CloseHandle(file);
    return hash;
}

// Every path under `dir` with its size and content hash (directories end in
// '\' and have no content).
void walk(const std::string& dir, std::map<std::string, std::string>& entries) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "\\" + name;
        if (_stricmp(path.c_str(), kNotes) == 0) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries[path + "\\"] = "dir";
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) walk(path, entries);
        } else {
            const uint64_t size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            entries[path] = std::to_string(size) + " " + std::to_string(content_hash(path));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// One line per value, "[key] value-line", from a regedit export (UTF-16).
std::set<std::string> registry_lines(const std::string& root, const std::string& file) {
    std::set<std::string> lines;
    DWORD code = 0;
    std::string output;
    EXPECT_TRUE(run_and_capture("regedit.exe /e \"" + file + "\" " + root, output, code)) << output;
    const std::string bytes = read_text_file(file);
    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const int chars = static_cast<int>((bytes.size() - 2) / 2);
        const wchar_t* wide = reinterpret_cast<const wchar_t*>(bytes.data() + 2);
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide, chars, nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<size_t>(length));
        WideCharToMultiByte(CP_UTF8, 0, wide, chars, text.data(), length, nullptr, nullptr);
    } else {
        text = bytes;
    }
    text = without_cr(text);
    std::string key, pending;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        pending += line;
        if (!pending.empty() && pending.back() == '\\') {  // continued hex data
            pending.pop_back();
            continue;
        }
        line.swap(pending);
        pending.clear();
        while (!line.empty() && line[0] == ' ') line.erase(0, 1);
        if (line.empty() || line.rfind("Windows Registry Editor", 0) == 0 || line.rfind("REGEDIT", 0) == 0) continue;
        if (line[0] == '[') {
            key = line;
            lines.insert(key);
        } else if (line[0] != ';') {
            lines.insert(key + " " + line);
        }
    }
    EXPECT_GT(lines.size(), 10u) << root << " export looks empty";
    return lines;
}

struct Snapshot {
    std::map<std::string, std::string> files;
    std::set<std::string> registry;
};

Snapshot snapshot(const std::string& tag) {
    Snapshot s;
    walk("C:", s.files);
    for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"})
        for (const std::string& line : registry_lines(root, std::string(kNotes) + "\\" + tag + "-" + root + ".reg"))
            s.registry.insert(line);
    return s;
}

std::set<std::string> differences(const Snapshot& before, const Snapshot& after) {
    std::set<std::string> diff;
    for (const auto& [path, facts] : before.files) {
        auto it = after.files.find(path);
        if (it == after.files.end()) diff.insert("file gone: " + path);
        else if (it->second != facts) diff.insert("file changed: " + path);
    }
    for (const auto& [path, facts] : after.files)
        if (!before.files.count(path)) diff.insert("file new: " + path);
    for (const std::string& line : before.registry)
        if (!after.registry.count(line)) diff.insert("registry gone: " + line);
    for (const std::string& line : after.registry)
        if (!before.registry.count(line)) diff.insert("registry new: " + line);
    return diff;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

ArchiveSettings cycle_settings() {
    ArchiveSettings s = demo_settings();
    s.product = kProduct;
    s.display_name = "Cratewright Full Cycle 3.1";
    s.company = "Keldane Cycle";
    s.version = "3.1";
    s.install_dir = String(kRoot) + "\\Orrery";
    s.start_menu = "Keldane Cycle\\Orrery";
    s.uninstall_subdir = "Uninstall";
    s.registry_path = "Keldane Cycle\\Orrery";
    s.flags = kFlagUninstallable | kFlagUseChecksums | kFlagAddToPath | kFlagKeepFonts | kFlagKeepShared;
    const std::string notes = kNotes;
    s.batches[kBatchPreInstall] = ("echo pre-install>> \"" + notes + "\\batches.txt\"").c_str();
    s.batches[kBatchPostInstall] = ("echo post-install>> \"" + notes + "\\batches.txt\"").c_str();
    s.batches[kBatchInstallerExit] = ("echo installer-exit>> \"" + notes + "\\batches.txt\"").c_str();
    s.batches[kBatchPreUninstall] = ("echo pre-uninstall>> \"" + notes + "\\batches.txt\"").c_str();
    s.batches[kBatchPostUninstall] = ("echo post-uninstall>> \"" + notes + "\\batches.txt\"").c_str();
    s.languages.clear();
    s.languages.add("English");
    s.string_count = 61;
    s.texts.clear();
    for (int n = 0; n < s.string_count; ++n) s.texts.add(default_text(n, "<product>").c_str());
    return s;
}

}  // namespace

TEST(UninstallFullCycle, InstallThenUninstallLeavesTheMachineAsItWas) {
    CreateDirectoryA(kNotes, nullptr);
    CreateDirectoryA(kRoot, nullptr);  // the test's own folder, present before and after
    String font;
    ASSERT_TRUE(read_whole_file(kFontSource, font)) << kFontSource;
    ArchiveRecipe recipe;
    recipe.settings = cycle_settings();
    recipe.files = {
        record("orrery.exe", kTypeNormal, kFileDesktopShortcut | kFileStartMenuShortcut, "MZ orrery", "Orrery",
               "orrery.ico"),
        record("orrery.ico", kTypeNormal, kFileShortcutIcon, "icon bytes"),
        record("tray.exe", kTypeStartup, kFileDesktopShortcut, "MZ tray", "Orrery Tray"),
        record("docs\\guide.txt", kTypeNormal, 0, "guide\r\n"),
        record("data\\stars\\catalogue.dat", kTypeNormal, 0, "stars"),
        record("cycle-shared.dll", kTypeShared, 0, "shared"),
        record("cycle-kept.dll", kTypeShared, kFileLeaveOnUninstall, "kept"),
        record("CrwCycleSans.ttf", kTypeFont, 0, font, "DejaVu Sans"),
    };
    const String archive = build_archive(read_file(program_directory() + "CRX-P.EXE"), recipe);
    ASSERT_FALSE(archive.empty());
    const std::string setup = std::string(kNotes) + "\\setup.exe";
    ASSERT_TRUE(write_file(setup, archive));

    const Snapshot before = snapshot("before");

    uidriver::Process installer;
    ASSERT_TRUE(installer.start(setup, "\"" + setup + "\" /a"));
    DWORD code = 0;
    ASSERT_TRUE(installer.wait_for_exit(180000, code)) << "the installation did not end";

    PlantedProduct p;  // what the installer left, as the uninstall helpers know it
    p.name = kProduct;
    p.location = std::string(kRoot) + "\\Orrery";
    p.subdir = "Uninstall";
    ASSERT_TRUE(path_exists(p.uninstaller()));
    const std::string uninstall = key_text(p.key(), "UninstallString");
    ASSERT_FALSE(uninstall.empty());

    // Through the stored command, as Add/Remove Programs starts it.
    uidriver::Process uninstaller;
    ASSERT_TRUE(uninstaller.start(p.uninstaller(), uninstall));
    const std::string shared = lower(key_text("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
                                              "CommonFilesDir"));
    struct Expected {
        const char* caption;
        const char* button;
    } boxes[] = {{"Uninstall", "Yes"}, {"Delete Font?", "Yes"}, {"Delete shared file?", "Yes"},
                 {"Uninstall Successful", "OK"}};
    for (const Expected& e : boxes) {
        uidriver::Dialog box;
        ASSERT_TRUE(uninstaller.wait_for_dialog(box, kUninstallTimeoutMs)) << "no box " << e.caption;
        EXPECT_EQ(box.caption, e.caption) << box.to_json();
        if (std::string(e.caption) == "Delete Font?")
            EXPECT_EQ(box_text(box), with_value(default_text(56, kProduct), "DejaVu Sans"));
        if (std::string(e.caption) == "Delete shared file?")
            EXPECT_NE(lower(box_text(box)).find("cycle-shared.dll"), std::string::npos) << box.to_json();
        ASSERT_TRUE(uidriver::press_button(box, e.button)) << box.to_json();
        ASSERT_TRUE(wait_until_gone(box.window, 10000));
    }
    ASSERT_TRUE(uninstaller.wait_for_exit(kUninstallTimeoutMs, code));
    EXPECT_TRUE(wait_for_self_removal(p));
    EXPECT_TRUE(wait_for_path_gone(p.location));
    EXPECT_EQ(read_text_file(std::string(kNotes) + "\\batches.txt"),
              "pre-install\r\npost-install\r\ninstaller-exit\r\npre-uninstall\r\npost-uninstall\r\n");

    const Snapshot after = snapshot("after");

    // What the cycle leaves by design.
    const std::string kept_dir = shared + "\\keldane cycle\\";
    std::set<std::string> expected = {
        // The Leave shared file stays, and with it its directory.
        "file new: " + kept_dir,
        "file new: " + kept_dir + "cycle-kept.dll",
    };
    // The PATH line: a missing AUTOEXEC.BAT is created to add it; removing
    // the line leaves the file with the line break written before it.
    const std::string autoexec = "c:\\autoexec.bat";
    if (!before.files.count("C:\\autoexec.bat")) {
        expected.insert("file new: " + autoexec);
        EXPECT_EQ(read_text_file("C:\\autoexec.bat"), "\r\n");
    }
    // Differences that may or may not appear, with their reasons.
    const char* tolerated[] = {
        // The installer creates the reference-count key when it is missing;
        // the counts go, the key stays.
        "registry new: [hkey_local_machine\\software\\microsoft\\windows\\currentversion\\shareddlls]",
        // Wine's own bookkeeping: the service start counter and the network
        // adapters it lists the first time a program asks.
        "[hkey_local_machine\\system\\currentcontrolset\\control\\servicecurrent]",
        "\\windows nt\\currentversion\\networkcards\\",
        // Wine's plug-and-play service links and unlinks the interfaces of its
        // virtual input devices as it starts and stops them.
        "[hkey_local_machine\\system\\currentcontrolset\\control\\deviceclasses\\",
        // Wine notes the display adapter's driver date and the session's
        // display parameters whenever a desktop starts.
        "\"driverdatedata\"=",
        "\\software\\wine\\temporary system parameters",
        // Wine records the display driver of each desktop it starts.
        "[hkey_local_machine\\system\\currentcontrolset\\control\\video\\",
        // Wine's console keeps its default settings the first time a program
        // gets a console of its own (the self-removal script's).
        "registry new: [hkey_current_user\\console]",
    };
    std::set<std::string> unexplained;
    for (const std::string& d : differences(before, after)) {
        const std::string key = lower(d);
        if (expected.erase(key)) continue;
        bool known = false;
        for (const char* t : tolerated) known = known || key.find(t) != std::string::npos;
        if (!known) unexplained.insert(d);
    }
    for (const std::string& d : unexplained) ADD_FAILURE() << "unexplained difference: " << d;
    for (const std::string& e : expected) ADD_FAILURE() << "expected difference missing: " << e;
}
