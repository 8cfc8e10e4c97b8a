/*
 * Decides from path text alone, without touching the disk, whether a tree may be deleted; callers
 * must supply comparable spellings.
 */
#include "stub/expunge_guard.h"

#include "stub/uninstall_values.h"

namespace crw::stub {
namespace {

// "X:\" followed by a plain relative path, and no '/'.
bool is_plain_drive_path(const String& path) {
    if (path.length() < 4 || path[1] != ':' || path[2] != '\\') return false;
    const char letter = fold_case(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    return path.find("/") == String::kNotFound && plain_relative_path(path.substr(3));
}

bool same_path(const String& a, const String& b) { return a.equals(b, false); }

// True when `path` is `folder` or lies below it.
bool is_within(const String& path, const String& folder) {
    if (folder.empty()) return false;
    if (same_path(path, folder)) return true;
    // The added backslash makes the match end at a component, so C:\Apple does not lie within
    // C:\App.
    const String prefix = folder[folder.length() - 1] == '\\' ? folder : folder + "\\";
    return path.length() > prefix.length() && path.equals(prefix, false, prefix.length());
}

}  // namespace

bool expunge_allowed(const String& location, const ExpungeProtection& protection) {
    const String path = without_trailing_backslash(location);
    if (path.length() <= 3 || !is_plain_drive_path(path)) return false;
    const String windows = without_trailing_backslash(protection.windows_dir);
    const String program_files = without_trailing_backslash(protection.program_files_dir);
    if (same_path(path, windows) || same_path(path, program_files)) return false;
    // No backslash is added here, so C:\Windows.old is refused too. An empty prefix would match
    // every path, hence the first test.
    if (!windows.empty() && path.equals(windows, false, windows.length())) return false;
    for (const String& kept : protection.kept_folders) {
        // Asks whether the kept folder lies in the path, not the reverse: C:\Program Files\App
        // passes this test although its parent is kept.
        if (is_within(without_trailing_backslash(kept), path)) return false;
    }
    return true;
}

}  // namespace crw::stub
