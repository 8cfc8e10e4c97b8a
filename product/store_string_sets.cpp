/*
 * Collects the ".STR" file names of a folder in one search; an empty folder name gives an empty
 * list without searching.
 */
#include "product/store_string_sets.h"

#include "core/find_files.h"
#include "core/paths.h"

namespace crw {

Array<String> list_string_sets(const String& folder) {
    Array<String> names;
    if (folder.empty()) return names;
    FileInfo info;
    for (bool found = begin_find_file(join(folder, "*.STR"), info); found; found = next_find_file(info))
        if (!info.is_directory()) names.add(info.name);
    end_find_file();
    return names;
}

}  // namespace crw
