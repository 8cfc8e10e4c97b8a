/*
 * Builds an installed product on disk and in the registry, runs its uninstaller and checks what it
 * showed and what it left behind. A test describes a PlantedProduct, plant() makes it real, and
 * run_uninstaller() answers the boxes and collects them. The expect functions then compare the
 * boxes, files and keys with texts taken from the same string catalogue that filled Uninstall.DAT.
 * The registry helpers open a key, work on that open key and close it again, so their calls must
 * not be nested. What happens after the uninstaller has ended is polled for with a time limit.
 */
#include "tests/e2e/uninstall_e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/registry.h"
#include "strings/catalogue.h"
#include "stub/uninstall_data_format.h"
#include "stub/registration_text.h"
#include "stub/uninstall_key.h"
#include "tests/support/test_archives.h"

namespace crw::testing {
namespace {

std::string folder_value(const char* key, const char* name, const std::string& fallback) {
    bool found = false;
    std::string value = key_text(key, name, &found);
    if (!found || value.empty()) return fallback;
    // Drops one trailing backslash so that callers can append "\\name", but leaves a drive root
    // alone: "C:\" has three characters and stays as it is.
    if (value.size() > 3 && value.back() == '\\') value.pop_back();
    return value;
}

// Carries the search through EnumWindows' single parameter. The two strings belong to the caller
// and must outlive the enumeration; `found` stays null when nothing matched.
struct CaptionSearch {
    const std::string* caption;
    const std::string* text;
    HWND found;
};

// TRUE asks EnumWindows for the next window, FALSE ends the enumeration at the match.
BOOL CALLBACK find_by_caption(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<CaptionSearch*>(param);
    char cls[64] = {0};
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the window class of system dialogs. Filtering on it first avoids reading the
    // controls of unrelated windows.
    if (!IsWindowVisible(window) || std::string(cls) != "#32770") return TRUE;
    const uidriver::Dialog dialog = uidriver::read_dialog(window);
    if (dialog.caption != *search->caption || box_text(dialog) != without_cr(*search->text)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

// The other paths are built on this one. Without a subdirectory the uninstaller lies in the
// location itself.
std::string PlantedProduct::uninstall_dir() const { return subdir.empty() ? location : location + "\\" + subdir; }
std::string PlantedProduct::uninstaller() const { return uninstall_dir() + "\\" + stub::kUninstallerName; }
std::string PlantedProduct::data_file() const { return uninstall_dir() + "\\" + stub::kUninstallDataName; }
std::string PlantedProduct::key() const { return std::string(stub::kUninstallKeyPrefix) + name; }

std::string default_text(int number, const std::string& product) {
    static StringCatalogue* catalogue = nullptr;
    // The catalogue is built on first use and kept until the program ends. A number it doesn't
    // know gives an empty text.
    if (!catalogue) {
        catalogue = new StringCatalogue;
        add_default_strings(*catalogue);
    }
    const InterfaceString* entry = catalogue->find_string(number);
    String text = entry ? entry->default_text : String();
    text.replace("<product>", product.c_str(), false);
    return text.c_str();
}

// Writes what an installation would have recorded: directories marked with "~", then files, blank
// lines, the marker, and each text under its "~number" line. Unlisted files are left out, which is
// how a test gets a file the uninstaller doesn't know.
std::string uninstall_data_text(const PlantedProduct& product) {
    std::string text;
    for (const std::string& dir : product.directories) text += "~" + dir + "\r\n";
    for (const std::string& file : product.files) text += file + "\r\n";
    text += "\r\n\r\n";
    text += stub::kStringsMarker;
    text += "\r\n";
    for (int number : stub::kUninstallerStringNumbers)
        text += "~" + std::to_string(number) + "\r\n" + default_text(number, product.name) + "\r\n";
    return text;
}

// Returns nothing because the ASSERT macros demand it. A failed one leaves this function but not
// the calling test.
void plant(const PlantedProduct& product) {
    namespace fs = std::filesystem;
    fs::create_directories(product.uninstall_dir());
    for (const std::string& dir : product.directories) fs::create_directories(dir);
    // Both lists are created on disk in the same way; they differ only in what
    // uninstall_data_text() records.
    for (const auto* list : {&product.files, &product.unlisted}) {
        for (const std::string& file : *list) {
            fs::create_directories(fs::path(file).parent_path());
            ASSERT_TRUE(write_text_file(file, "content of " + file)) << file;
        }
    }
    const std::string stub = program_directory() + "CRX-P.EXE";
    // FALSE allows an existing copy to be overwritten.
    ASSERT_TRUE(CopyFileA(stub.c_str(), product.uninstaller().c_str(), FALSE)) << product.uninstaller();
    if (product.write_data) ASSERT_TRUE(write_text_file(product.data_file(), uninstall_data_text(product)));

    // The key opened here is the one that the write calls below go to, until close_key().
    ASSERT_TRUE(open_key(product.key().c_str()));
    const std::string uninstall = "\"" + product.uninstaller() + "\" /u:\"" + product.name + "\"";
    write_text("UninstallString", uninstall.c_str());
    write_text("DisplayName", product.name.c_str());
    write_text(stub::kValueInstallLocation, product.location.c_str());
    write_number(stub::kValueProductFlags, product.flags);
    write_text(stub::kValueDisplayTitle, (product.name + " 1.0").c_str());
    write_number(stub::kValueTopColor, 0x00804020);
    write_number(stub::kValueBottomColor, 0);
    write_number(stub::kValueMonoColor, 0);
    if (!product.subdir.empty()) write_text(stub::kValueUninstallSubdir, product.subdir.c_str());
    // Written last, so a test can replace one of the text values above by giving the same name.
    for (const auto& [name, value] : product.texts) write_text(name.c_str(), value.c_str());
    close_key();
}

UninstallRun run_uninstaller(const PlantedProduct& product, const std::vector<std::string>& answers,
                             const std::string& options) {
    UninstallRun run;
    uidriver::Process process;
    const std::string line = "\"" + product.uninstaller() + "\" " + options + "/u:\"" + product.name + "\"";
    if (!process.start(product.uninstaller(), line)) {
        ADD_FAILURE() << "could not start " << line;
        return run;
    }
    size_t next = 0;
    uidriver::Dialog box;
    // Takes each box as it comes and stops when no further one is found. The boxes are recorded
    // before they are answered, so an unexpected one is still in the result.
    while (process.wait_for_dialog(box, kUninstallTimeoutMs)) {
        run.boxes.push_back(box);
        // Answers are used up in order, then "OK" takes over: {"Yes"} with two boxes presses Yes
        // and then OK.
        const std::string button = next < answers.size() ? answers[next++] : "OK";
        if (!uidriver::press_button(box, button)) {
            ADD_FAILURE() << "no button " << button << " on " << box.to_json();
            process.terminate();
            return run;
        }
        // Without this wait the next round could find the same box again and record it twice.
        EXPECT_TRUE(wait_until_gone(box.window, 10000)) << box.to_json();
    }
    run.exited = process.wait_for_exit(kUninstallTimeoutMs, run.exit_code);
    EXPECT_TRUE(run.exited) << "the uninstaller did not end: " << line;
    return run;
}

// Lets texts that break lines with "\r\n" compare equal to those with "\n". The parameter is a
// copy, so the caller's string stays unchanged.
std::string without_cr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string box_text(const uidriver::Dialog& box) { return without_cr(box.joined_text()); }

// True for directories as well as files, which the checks on removed folders depend on.
bool path_exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool write_text_file(const std::string& path, const std::string& text) {
    // Binary mode keeps "\r\n" as given; text mode would turn each "\n" into a further pair.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool key_exists(const std::string& key) {
    // Asks for an existing key, since a plain open creates it, as plant() needs, and would make
    // this check always true.
    if (!open_key(key.c_str(), kRegOpenExisting)) return false;
    close_key();
    return true;
}

std::string key_text(const std::string& key, const char* name, bool* found) {
    // Cleared before anything can return, so a missing key and a missing value both report false.
    // The flag is also what tells a missing value from an empty one.
    if (found) *found = false;
    if (!open_key(key.c_str(), kRegOpenExisting)) return "";
    if (found) *found = value_exists(name);
    std::string value = read_text(name).c_str();
    close_key();
    return value;
}

bool key_number(const std::string& key, const char* name, uint32_t& value) {
    if (!open_key(key.c_str(), kRegOpenExisting)) return false;
    const bool found = value_exists(name);
    // A missing value gives 0 with a false result; when the key itself is missing, `value` is left
    // as it was.
    value = static_cast<uint32_t>(read_number(name, 0));
    close_key();
    return found;
}

void set_key_number(const std::string& key, const char* name, uint32_t value) {
    ASSERT_TRUE(open_key(key.c_str()));
    write_number(name, value);
    close_key();
}

void set_key_text(const std::string& key, const char* name, const std::string& value) {
    ASSERT_TRUE(open_key(key.c_str()));
    write_text(name, value.c_str());
    close_key();
}

// Polls because a running program can't delete its own file: the removal is finished after the
// process has ended. Both the program and its directory have to be gone.
bool wait_for_self_removal(const PlantedProduct& product, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        if (!path_exists(product.uninstaller()) && !path_exists(product.uninstall_dir())) return true;
        Sleep(100);
    }
    return false;
}

bool wait_for_path_gone(const std::string& path, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        if (!path_exists(path)) return true;
        Sleep(100);
    }
    return false;
}

std::vector<std::string> leftover_removal_scripts() {
    std::vector<std::string> scripts;
    std::error_code error;
    // With the error argument, a folder that can't be opened gives an empty loop and thus an empty
    // list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for the prefix at the very start of the name.
        if (name.rfind("crw-uninstall-", 0) == 0) scripts.push_back(entry.path().string());
    }
    return scripts;
}

std::string documents_folder() {
    return folder_value("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                        "Personal", "c:\\My Documents");
}

std::string program_files_folder() {
    return folder_value("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                        "c:\\Program Files");
}

std::string windows_folder_path() {
    char buffer[MAX_PATH + 1] = {0};
    GetWindowsDirectoryA(buffer, MAX_PATH);
    return buffer;
}

std::string fonts_folder() {
    return folder_value("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                        "Fonts", windows_folder_path() + "\\Fonts");
}

std::string case_root(const std::string& name) {
    const std::string root = "C:\\crw-e2e-uninstall\\" + name;
    std::error_code error;
    // Clears what an earlier run left, so calling this again for the same name wipes that case. A
    // failure to remove is ignored, while a failure to create throws.
    std::filesystem::remove_all(root, error);
    std::filesystem::create_directories(root);
    return root;
}

PlantedProduct simple_product(const std::string& name) {
    PlantedProduct p;
    p.name = "crw e2e " + name;
    // The product goes one level below the root, which leaves room beside it for files that are
    // not part of it.
    p.location = case_root(name) + "\\App";
    p.directories = {p.location + "\\data"};
    // Tests use these by index: the first file lies in the location, the second and third in the
    // listed directory, which therefore can't go before both are deleted.
    p.files = {p.location + "\\app.exe", p.location + "\\data\\a.txt", p.location + "\\data\\b.txt"};
    return p;
}

std::string with_value(std::string text, const std::string& value) {
    // Replaces the first %s only and doesn't interpret the value, so a percent sign in a path does
    // no harm. A text without %s comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string greeting(const PlantedProduct& p) { return default_text(53, p.name); }
std::string success(const PlantedProduct& p) { return default_text(34, p.name); }
std::string had_problems(const PlantedProduct& p, const std::string& problems) {
    return without_cr(with_value(default_text(10, p.name), problems));
}
// Ends with a line break, so several failures can be joined by simple addition.
std::string failed_line(const std::string& path) { return "Failed to delete: " + path + "\n"; }

std::vector<stub::UninstallEntry> stored_entries(const PlantedProduct& p) {
    const std::string text = read_text_file(p.data_file());
    stub::UninstallData data =
        stub::parse_uninstall_data(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
    // Copies the entries, because the parsed data and the text it was read from end with this
    // function.
    return std::vector<stub::UninstallEntry>(data.entries.begin(), data.entries.end());
}

void expect_box(const uidriver::Dialog& box, const std::string& caption, const std::string& text) {
    EXPECT_EQ(box.caption, caption) << box.to_json();
    EXPECT_EQ(box_text(box), without_cr(text)) << box.to_json();
}

void expect_gone(const PlantedProduct& p) {
    EXPECT_FALSE(key_exists(p.key())) << p.name;
    // The key must be gone as soon as the process has ended, but the program and its directory get
    // time for the script. Files and directories are checked after that wait.
    EXPECT_TRUE(wait_for_self_removal(p)) << p.uninstaller();
    for (const std::string& f : p.files) EXPECT_FALSE(path_exists(f)) << f;
    for (const std::string& d : p.directories) EXPECT_FALSE(path_exists(d)) << d;
}

bool wait_until_gone(HWND window, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        // A window that is merely hidden counts as gone too, because it can no longer be answered.
        if (!IsWindow(window) || !IsWindowVisible(window)) return true;
        Sleep(20);
    }
    return false;
}

bool wait_for_any_dialog(const std::string& caption, const std::string& text, uidriver::Dialog& dialog,
                         int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        CaptionSearch search{&caption, &text, nullptr};
        // Looks at all top-level windows and not those of one process, so caption and text
        // together must identify the box.
        EnumWindows(find_by_caption, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            Sleep(100);  // let the dialogue finish creating its controls
            dialog = uidriver::read_dialog(search.found);
            return true;
        }
        Sleep(50);
    }
    return false;
}

bool run_and_capture(const std::string& command_line, std::string& output, DWORD& exit_code) {
    // Makes both pipe ends inheritable, which the child needs for its output.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
    // Takes the read end back out of inheritance, so the parent holds the sole copy of it.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a writable buffer, so the constant command line is copied.
    std::string line = command_line;
    const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The child has its own copy by now. Closing this one also covers a failed start, where just
    // the read end remains to be closed.
    CloseHandle(write_end);
    if (!started) {
        CloseHandle(read_end);
        return false;
    }
    // Reads only what is there, so a program that never ends fails the
    // test instead of blocking it.
    bool ended = false;
    for (int waited = 0; waited < kUninstallTimeoutMs; waited += 20) {
        // The end is noted before the pipe is emptied, so output written just before the exit is
        // still read in this same round. The wait of 20 ms also sets the pace of the loop.
        ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        DWORD available = 0;
        char buffer[4096];
        DWORD got = 0;
        // PeekNamedPipe tells whether anything is waiting, because ReadFile alone would block on
        // an empty pipe.
        while (PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
               ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        if (ended) break;
    }
    CloseHandle(read_end);
    // A program that ran out of time is ended with 255, and the function returns false with the
    // output gathered so far.
    if (!ended) TerminateProcess(process.hProcess, 255);
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

}  // namespace crw::testing
