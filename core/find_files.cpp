// The process-wide stack of file searches and the wildcard rule.
#include "core/find_files.h"

#include "core/containers.h"
#include "core/fatal.h"
#include "core/file_backend.h"
#include "core/file_system.h"

namespace crw {

namespace backend = file_backend;

namespace {
// Searches nest; a null entry stands for a search that found nothing.
Stack<backend::Search*>& searches() {
    static Stack<backend::Search*> stack;
    return stack;
}

bool skip_nameless(backend::Search* search, FileInfo& info, bool found) {
    while (found && info.name.empty()) found = backend::next_entry(search, info);
    return found;
}
}  // namespace

bool FileInfo::is_directory() const { return (attributes & kAttributeDirectory) != 0; }

bool begin_find_file(const String& pattern, FileInfo& info) {
    bool found = false;
    backend::Search* search = pattern.empty() ? nullptr : backend::begin_search(pattern, info, found);
    searches().push(search);
    if (!search) return false;
    return skip_nameless(search, info, found);
}

bool next_find_file(FileInfo& info) {
    if (searches().empty()) return false;
    backend::Search* search = searches().top();
    if (!search) return false;
    return skip_nameless(search, info, backend::next_entry(search, info));
}

void end_find_file() {
    if (searches().empty()) fatal_error("Too many calls to end_find_file()");
    backend::Search* search = searches().pop();
    if (search) backend::end_search(search);
}

namespace {
bool match_from(const char* pattern, const char* name) {
    // Iterative match with one backtrack point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && fold_case(*pattern) == fold_case(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}
}  // namespace

bool wildcard_match(const String& pattern, const String& name) {
    // "*.*" stands for every name, with or without a dot, as on the system.
    if (pattern.equals("*.*")) return true;
    return match_from(pattern.c_str(), name.c_str());
}

}  // namespace crw
