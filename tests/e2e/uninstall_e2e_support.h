// Installed states for the uninstaller's end-to-end tests: files, the
// product's uninstall key and Uninstall.DAT written as an installation
// leaves them, with the real stub as Uninstall.EXE; and a run of the
// uninstaller through the UI driver that answers its boxes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "stub/uninstall_data_reader.h"
#include "tools/uidriver/ui_driver.h"

namespace crw::testing {

inline constexpr int kUninstallTimeoutMs = 60000;

struct PlantedProduct {
    std::string name;
    std::string location;        // full path, no trailing backslash
    std::string subdir;          // uninstall subdirectory; empty: the location
    uint32_t flags = archive::kFlagUninstallable;
    std::vector<std::string> files;        // full paths: created and listed
    std::vector<std::string> directories;  // full paths: created and listed as '~'
    std::vector<std::string> unlisted;     // full paths: created, not listed
    std::map<std::string, std::string> texts;  // further text values of the key
    bool write_data = true;                    // Uninstall.DAT

    std::string uninstall_dir() const;
    std::string uninstaller() const;
    std::string data_file() const;
    std::string key() const;  // full registry path of the uninstall key
};

// The English text of interface string `number` with "<product>" replaced.
std::string default_text(int number, const std::string& product);
// Uninstall.DAT as the installer writes it: the list, then the strings.
std::string uninstall_data_text(const PlantedProduct& product);
// Creates the files and directories, copies the stub as Uninstall.EXE, and
// writes the key and Uninstall.DAT.
void plant(const PlantedProduct& product);

struct UninstallRun {
    std::vector<uidriver::Dialog> boxes;
    DWORD exit_code = 0xFFFF;
    bool exited = false;
};
// Runs Uninstall.EXE /u:"name" (with `options` before it, such as "/a ");
// presses `answers` in order on the boxes it shows, then "OK".
UninstallRun run_uninstaller(const PlantedProduct& product, const std::vector<std::string>& answers,
                             const std::string& options = "");

// A box's texts joined by '\n', carriage returns removed.
std::string box_text(const uidriver::Dialog& box);
std::string without_cr(std::string text);

bool path_exists(const std::string& path);
bool write_text_file(const std::string& path, const std::string& text);
std::string read_text_file(const std::string& path);
bool key_exists(const std::string& key);
// A text value of a key; `found` tells whether it exists.
std::string key_text(const std::string& key, const char* name, bool* found = nullptr);
bool key_number(const std::string& key, const char* name, uint32_t& value);
void set_key_number(const std::string& key, const char* name, uint32_t value);
void set_key_text(const std::string& key, const char* name, const std::string& value);

// Waits until the self-removal script has deleted the uninstaller and the
// emptied directories (true), or the time runs out.
bool wait_for_self_removal(const PlantedProduct& product, int timeout_ms = kUninstallTimeoutMs);
// Waits until nothing is at `path` any more.
bool wait_for_path_gone(const std::string& path, int timeout_ms = kUninstallTimeoutMs);
// Removal scripts left in the temporary folder.
std::vector<std::string> leftover_removal_scripts();

// The machine's folders as the uninstaller reads them.
std::string documents_folder();
std::string program_files_folder();
std::string windows_folder_path();
std::string fonts_folder();

inline constexpr char kSharedDllsKey[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// A fresh folder C:\crw-e2e-uninstall\<name>.
std::string case_root(const std::string& name);
// A product with listed files in its location and in one listed subdirectory.
PlantedProduct simple_product(const std::string& name);

// The boxes' texts for this product.
std::string greeting(const PlantedProduct& p);
std::string success(const PlantedProduct& p);
// The "had problems" box for these problem lines (carriage returns dropped).
std::string had_problems(const PlantedProduct& p, const std::string& problems);
std::string failed_line(const std::string& path);
// `text` with its one "%s" replaced.
std::string with_value(std::string text, const std::string& value);

// The entries of the product's Uninstall.DAT as the uninstaller reads them.
std::vector<stub::UninstallEntry> stored_entries(const PlantedProduct& p);

void expect_box(const uidriver::Dialog& box, const std::string& caption, const std::string& text);
// Key, listed files and directories gone, and the uninstaller removed itself.
void expect_gone(const PlantedProduct& p);

// Runs a console program with `command_line` and collects its output; false
// when it did not start or end in time.
bool run_and_capture(const std::string& command_line, std::string& output, DWORD& exit_code);
// Waits for a visible dialogue of any process with this caption and text
// (carriage returns ignored).
bool wait_for_any_dialog(const std::string& caption, const std::string& text, uidriver::Dialog& dialog,
                         int timeout_ms);
// Waits until the window has gone (or is hidden).
bool wait_until_gone(HWND window, int timeout_ms);

}  // namespace crw::testing
