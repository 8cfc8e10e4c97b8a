// POSIX side of finding files: a directory listing filtered by the pattern.
#include <dirent.h>
#include <sys/stat.h>

#include "core/file_backend.h"
#include "core/file_posix_support.h"
#include "core/file_system.h"
#include "core/paths.h"

namespace crw::file_backend {

// Created by begin_search and released by end_search, which also closes the folder stream it owns.
struct Search {
    DIR* folder = nullptr;
    String folder_path;  // as given, with the caller's separators
    String name_pattern;
};

namespace {
bool fill(Search* search, const char* name, FileInfo& info) {
    struct stat status {};
    String path = join(search->folder_path.empty() ? String(".") : search->folder_path, name);
    // Follows links. A dangling link, or an entry removed since it was listed, fails here; info is
    // still untouched and next_entry moves on.
    if (::stat(posix::native_path(path).c_str(), &status) != 0) return false;
    info.name = name;
    info.short_name.clear();
    info.size = S_ISDIR(status.st_mode) ? 0 : static_cast<int64_t>(status.st_size);
    info.attributes = 0;
    if (S_ISDIR(status.st_mode)) info.attributes |= kAttributeDirectory;
    if (!(status.st_mode & S_IWUSR)) info.attributes |= kAttributeReadOnly;
    if (!info.attributes) info.attributes = kAttributeNormal;
    // stat offers no creation time, so this holds the time of the last status change.
    info.created = posix::local_date_time(status.st_ctime);
    info.accessed = posix::local_date_time(status.st_atime);
    info.written = posix::local_date_time(status.st_mtime);
    return true;
}
}  // namespace

bool next_entry(Search* search, FileInfo& info) {
    // Entries come in the system's order, unsorted. Null ends the search, both at the end of the
    // folder and on a read error.
    while (dirent* entry = readdir(search->folder)) {
        if (!wildcard_match(search->name_pattern, entry->d_name)) continue;
        if (fill(search, entry->d_name, info)) return true;
    }
    return false;
}

Search* begin_search(const String& pattern, FileInfo& info, bool& found) {
    found = false;
    // The folder part ends at the last separator of either kind.
    int32_t cut = -1;
    for (int32_t i = pattern.length() - 1; i >= 0 && cut < 0; --i)
        if (pattern[i] == '\\' || pattern[i] == '/') cut = i;
    auto* search = new Search;
    search->folder_path = cut < 0 ? String() : pattern.substr(0, cut == 0 ? 1 : cut);
    search->name_pattern = pattern.substr(cut + 1);
    String folder = search->folder_path.empty() ? String(".") : search->folder_path;
    search->folder = opendir(posix::native_path(folder).c_str());
    if (!search->folder) {
        delete search;
        return nullptr;
    }
    // A readable folder without a match still returns a search, with found false, so it must be
    // ended like any other.
    found = next_entry(search, info);
    return search;
}

void end_search(Search* search) {
    if (search->folder) closedir(search->folder);
    delete search;
}

}  // namespace crw::file_backend
