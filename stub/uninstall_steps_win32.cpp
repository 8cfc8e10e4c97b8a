// The removal steps of an uninstallation on Windows: fonts, listed files and
// directories, the start-menu folder, shared files and product keys.
#include <windows.h>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/registry.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/safe_format.h"
#include "stub/stub_state.h"
#include "stub/shared_counts.h"
#include "stub/shared_files_text.h"
#include "stub/uninstall_key.h"
#include "stub/uninstall_list.h"
#include "stub/uninstall_steps.h"
#include "stub/uninstall_values.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

// How long a window may take to see the font change before it is skipped.
constexpr UINT kFontChangeTimeoutMs = 1000;

// The question's text with its parameter; a text that does not take the
// value in its one "%s" still shows the value.
String question_text(int number, const String& value) {
    String text = format_with_text(interface_string(number), value);
    return text.empty() ? value : text;
}

bool asks_first(uint32_t flags, uint32_t keep_flag) {
    return !stub_state().automatic && (flags & keep_flag) != 0;
}

// The font's resource goes by the name it was added under: the bare file
// name first, then its full path in the Fonts folder.
bool remove_font_resource(const String& file, const String& full_path) {
    return RemoveFontResourceA(file.c_str()) || RemoveFontResourceA(full_path.c_str());
}

void remove_empty_parent_keys(String key, const String& root) {
    for (int i = 0; i < kMaxEmptyParentKeys; ++i) {
        key = parent_key(key);
        if (key.length() < root.length()) return;  // the root itself is never deleted
        if (!delete_key(key, kRegDeleteEmptyOnly)) return;
    }
}

}  // namespace

void add_removal_failure(const String& what) {
    String& problems = stub_state().problems;
    problems += interface_string(text::kFailedToUninstallFile);
    problems += " ";
    problems += what;
    problems += "\r\n";
}

bool ask_yes_no(const String& text, const String& caption) {
    return MessageBoxA(stub_state().background_window, text.c_str(), caption.c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void remove_fonts(const InstalledProduct& product) {
    if (product.fonts.empty()) return;
    const String fonts_dir = special_folder(SpecialFolder::Fonts);
    Array<FontPair> stayed;
    bool changed = false;
    for (const FontPair& pair : parse_font_pairs(product.fonts)) {
        if (asks_first(product.flags, archive::kFlagKeepFonts) &&
            !ask_yes_no(question_text(text::kDeleteFontQuestion, pair.name), interface_string(text::kDeleteFontTitle)))
            continue;  // kept installed, and no longer the product's
        const String path = join(fonts_dir, pair.file);
        // A font added in an earlier session is no longer loaded, so removing
        // its resource fails; the font is gone all the same once its file is.
        const bool unloaded = remove_font_resource(pair.file, path);
        const bool file_gone = delete_file(path) || !file_exists(path);
        if (unloaded || file_gone) {
            changed = changed || unloaded;
        } else {
            add_removal_failure(pair.file);
            stayed.add(pair);
        }
    }
    write_text(kValueProductFonts, format_font_pairs(stayed));
    if (changed)
        SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, kFontChangeTimeoutMs, nullptr);
}

void remove_listed_entries(const UninstallData& data, const String& location) {
    Array<String> directories;
    for (const UninstallEntry& entry : data.entries) {
        if (entry.directory) {
            directories.add(entry.path);
            continue;
        }
        // Existence by attributes: a file that is open without read sharing
        // still exists, and must be reported rather than forgotten.
        if (!file_exists(entry.path)) continue;
        if (!delete_file(entry.path)) {
            add_removal_failure(entry.path);
            add_uninstall_entry(entry.path, false);
        }
    }
    order_longest_first(directories);
    for (const String& listed : directories) {
        const String directory = without_trailing_backslash(listed);
        if (directory.length() <= 3 || !folder_exists(directory)) continue;
        if (!remove_folder(directory)) {
            add_removal_failure(directory);
            add_uninstall_entry(directory, true);
            continue;
        }
        // Only a file's own directory is listed; the ones between it and the
        // location go too once they are empty.
        for (String parent = folder_of(directory); lies_below(parent, location); parent = folder_of(parent))
            if (!remove_folder(parent)) break;
    }
}

void remove_start_menu_folder(const String& start_menu) {
    if (start_menu.is_blank()) return;
    const String programs = special_folder(SpecialFolder::Programs);
    String folder = join(programs, start_menu);
    for (int i = 0; i < kMaxStartMenuLevels && lies_below(folder, programs); ++i) {
        if (!remove_folder(folder)) return;
        folder = folder_of(folder);
    }
}

void release_shared_files(const InstalledProduct& product) {
    if (product.shared_files.empty()) return;
    StubState& state = stub_state();
    if (!open_key(current_version_key(kSharedDllsSubkey))) {
        state.problems += "REGISTRY ERROR:  Unable to adjust shared file reference counts.\r\n\r\n";
        return;
    }
    String rest = product.shared_files;
    String name;
    while (take_shared_name(rest, name)) {
        const SharedFileRef ref = shared_file_ref(name, product.shared_dir);
        const uint32_t stored = static_cast<uint32_t>(read_number(ref.path.c_str(), 0));
        const SharedCountChange change = release_shared_count(stored);
        if (change.write) write_number(ref.path.c_str(), change.count);
        if (change.delete_value) delete_value(ref.path.c_str());
        if (change.count > 0 || ref.permanent || !file_exists(ref.path)) continue;
        if (asks_first(product.flags, archive::kFlagKeepShared) &&
            !ask_yes_no(question_text(text::kDeleteSharedFileQuestion, ref.path),
                        interface_string(text::kDeleteSharedFileTitle)))
            continue;
        delete_file(ref.path);  // a shared file that stays is not reported
    }
    close_key();
}

void remove_product_keys(const String& registry_path) {
    if (registry_path.empty()) return;
    // A damaged path could name "Software" itself; such a path deletes nothing.
    if (usable_key_path(registry_path)) {
        for (const char* root : kProductKeyRoots) {
            const String software = String(root) + "Software\\";
            const String key = software + registry_path;
            delete_key(key);
            remove_empty_parent_keys(key, software);
        }
    }
    delete_value(kValueProductRegistry);
}

}  // namespace crw::stub
