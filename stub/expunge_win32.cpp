#include <windows.h>
#include <shlobj.h>

#include "core/file_system.h"
#include "core/paths.h"
#include "stub/expunge.h"
#include "stub/expunge_guard.h"
#include "stub/shell_functions.h"
#include "stub/special_folders.h"

namespace crw::stub {
namespace {

// Deeper trees than this cannot be addressed with ANSI paths anyway.
constexpr int kMaxExpungeDepth = 128;

// The profile folders of the user and the machine, besides the special
// folders: none of them may be inside an expunged tree. (Their numbers are
// below 256, so the table holds bytes.)
constexpr uint8_t kProfileFolders[] = {
    CSIDL_PROFILE,          CSIDL_APPDATA,      CSIDL_LOCAL_APPDATA,  CSIDL_PERSONAL,
    CSIDL_DESKTOPDIRECTORY, CSIDL_MYPICTURES,   CSIDL_MYMUSIC,        CSIDL_MYVIDEO,
    CSIDL_TEMPLATES,        CSIDL_COMMON_APPDATA, CSIDL_COMMON_DOCUMENTS, CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILESX86, CSIDL_WINDOWS,     CSIDL_SYSTEM,
};


// The long form of an existing path (short 8.3 names expanded), so that a
// short spelling cannot slip past the comparisons.
String long_path(const String& path) {
    // On success the length excludes the terminator; if the buffer is too small it is the size
    // required. Both that case and a failure, such as a path that does not exist, return the path
    // unchanged.
    char buffer[MAX_PATH + 1];
    DWORD length = GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return path;
    return String(buffer, static_cast<int32_t>(length));
}

// Stores the folder as reported and, if different, in its long form, so either spelling of a
// location meets a match. Blank names, from folders this machine lacks, are left out.
void keep(ExpungeProtection& protection, const String& folder) {
    if (folder.is_blank()) return;
    protection.kept_folders.add(folder);
    const String expanded = long_path(folder);
    if (expanded != folder) protection.kept_folders.add(expanded);
}

ExpungeProtection this_machine() {
    ExpungeProtection protection;
    protection.windows_dir = long_path(special_folder(SpecialFolder::Windows));
    protection.program_files_dir = long_path(special_folder(SpecialFolder::ProgramFiles));
    // Every special folder: the kinds run from Desktop to System.
    static_assert(static_cast<int>(SpecialFolder::Desktop) == 0);
    for (int kind = 0; kind <= static_cast<int>(SpecialFolder::System); ++kind)
        keep(protection, special_folder(static_cast<SpecialFolder>(kind)));
    for (int csidl : kProfileFolders) {
        char buffer[MAX_PATH + 1] = {0};
        if (SUCCEEDED(shell::folder_path(csidl, buffer))) keep(protection, buffer);
    }
    char profile[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableA("USERPROFILE", profile, sizeof profile);
    if (length > 0 && length < sizeof profile) keep(protection, profile);
    keep(protection, temp_folder());
    return protection;
}

void delete_tree(const String& directory, int depth) {
    // A directory beyond the limit is left in place. Its parents then stay as well, because
    // Windows does not remove a directory that still has content.
    if (depth > kMaxExpungeDepth) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(join(directory, "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const String name = found.cFileName;
            if (name == "." || name == "..") continue;
            const String path = join(directory, name);
            const DWORD attributes = found.dwFileAttributes;
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // The result is not looked at: a file that cannot be deleted stays, and the
                // folders above it stay with it.
                delete_file(path);
            } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryA(path.c_str());  // the link goes, its target stays
            } else {
                delete_tree(path, depth + 1);
            }
        } while (FindNextFileA(search, &found));
        // The search handle is closed before the directory is removed, since an open handle would
        // keep it from disappearing. The read-only attribute is cleared for the same reason: it
        // makes the removal fail.
        FindClose(search);
    }
    clear_attributes(directory, kAttributeReadOnly);
    remove_folder(directory);
}

}  // namespace

bool expunge(const String& location) {
    const ExpungeProtection protection = this_machine();
    const String target = long_path(location);
    // Both spellings must pass, so a short 8.3 name cannot hide a protected folder and the path
    // actually deleted has itself been judged.
    if (!expunge_allowed(location, protection) || !expunge_allowed(target, protection)) return false;
    // A location that is itself a link is removed as a link.
    const DWORD attributes = GetFileAttributesA(target.c_str());
    // A missing location or a plain file is not a tree, so nothing is attempted.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryA(target.c_str());
        return true;
    }
    delete_tree(target, 0);
    return true;
}

}  // namespace crw::stub
