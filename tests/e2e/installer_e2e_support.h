// Running the real installer under Wine as a person would: archives from the
// project's writer with the catalogue's English texts, a driver that answers
// every dialogue by a script and records what it saw, and file checks.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "tests/support/test_archives.h"
#include "tools/uidriver/ui_driver.h"

namespace crw::testing {

// The catalogue's English text of a string number (as an archive holds it).
std::string english(int number);

// Settings of a product named `product`, installing into C:\crw-e2e\<product>,
// with the catalogue's texts in every language of `languages` (the second
// and later languages relabel the Continue and Abort buttons).
archive::ArchiveSettings installer_settings(const std::string& product,
                                            const std::vector<std::string>& languages = {"English"});
std::string install_root(const std::string& product);

archive::FileRecord file_record(const std::string& name, const std::string& data,
                                uint32_t type = archive::kTypeNormal, uint32_t flags = 0,
                                archive::DateTimeRecord date = {2024, 3, 5, 10, 20, 30});

// One step of a script: something to do to the dialogue first (optional),
// then the button to press ("" presses nothing more).
struct Step {
    std::string button;
    std::function<void(const uidriver::Dialog&)> before;
};

struct Seen {
    std::vector<uidriver::Dialog> dialogs;  // every dialogue and box, in order
    std::vector<std::string> edit_texts;    // per dialogue: the text of its control 1005
    std::vector<std::string> statuses;      // the progress dialogue's status lines
    std::vector<std::string> progress_texts;  // its caption and top text when first seen
    DWORD exit_code = 0xFFFF;
    bool exited = false;
    bool script_ran_out = false;
};

Step press(const std::string& button);
// Types `dir` into the directory dialogue's edit field, then presses `button`.
Step type_directory(const std::string& dir, const std::string& button = "Continue");
// `text` with every `tag` replaced by `value`.
std::string replaced(std::string text, const std::string& tag, const std::string& value);

// Writes the archive to `exe`, runs it with `arguments` and answers the
// dialogues with `script` in order. A dialogue beyond the script ends the run
// (the process is terminated and `script_ran_out` set). With
// `screenshot_name` and CRW_SCREENSHOT_DIR set, the screen is saved at every
// dialogue (for the README's pictures).
Seen run_installer(const std::string& exe, const std::string& arguments,
                   const std::vector<Step>& script, int timeout_ms = 60000,
                   const std::string& screenshot_name = "");

// Builds the archive of `recipe` from the real CRX-P.EXE into `exe`.
bool write_installer(const std::string& exe, const ArchiveRecipe& recipe);

// With CRW_SCREENSHOT_DIR set, the screen as it is now goes to
// <dir>\installer-<name>-<index>.bmp; without it nothing happens.
void save_screenshot(const std::string& name, size_t index);

// Helpers on the Windows side.
bool same_bytes(const std::string& path, const std::string& data);
bool path_exists(const std::string& path);
// The file's last-write time in local time, as the record's six numbers.
bool local_write_time(const std::string& path, archive::DateTimeRecord& time);
void remove_tree(const std::string& path);
std::string captions(const Seen& seen);  // for failure messages
// The product's uninstall key under HKEY_LOCAL_MACHINE (values as texts).
void write_uninstall_key(const std::string& product,
                         const std::vector<std::pair<std::string, std::string>>& values);
void delete_uninstall_key(const std::string& product);

}  // namespace crw::testing
