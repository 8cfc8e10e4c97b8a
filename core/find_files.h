// Finding files: nested searches whose handles live on one process-wide stack.
//
// begin_find_file always pushes a search, also when nothing matched, so every
// begin_find_file is paired with one end_find_file. A pattern is a folder and
// a last component that may hold '*' and '?'; there is no descent into
// subfolders. Entries with an empty name are skipped; "." and ".." are
// reported as the system gives them.
#pragma once
#include <cstdint>

#include "core/date_time.h"
#include "core/string.h"

namespace crw {

struct FileInfo {
    uint32_t attributes = 0;
    DateTime created;   // local time
    DateTime accessed;
    DateTime written;
    String name;
    String short_name;  // 8.3 name; empty when the system keeps none
    int64_t size = 0;

    bool is_directory() const;
};

// Starts a search and gives its first entry; false when nothing matched.
bool begin_find_file(const String& pattern, FileInfo& info);
// The next entry of the innermost search; false at its end.
bool next_find_file(FileInfo& info);
// Closes the innermost search; more calls than searches is the fatal error
// "Too many calls to end_find_file()".
void end_find_file();

// Matches a name against a pattern with '*' and '?', letters compared without
// case (the system's rule for finding files).
bool wildcard_match(const String& pattern, const String& name);

}  // namespace crw
