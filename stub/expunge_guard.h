// The decision whether a location may be expunged (its whole tree deleted).
// Expunge is the one step that deletes what the installer did not write, so
// it refuses every location whose loss would take the system's or the user's
// own folders with it.
#pragma once
#include "core/containers.h"
#include "core/string.h"

namespace crw::stub {

struct ExpungeProtection {
    String windows_dir;
    String program_files_dir;
    // Folders that must survive: the special folders and the user's profile
    // folders. A location that is one of them or contains one is refused.
    Array<String> kept_folders;
};

// True when the tree at `location` may be deleted. Refused: paths of 3
// characters or less; paths that are not plain drive paths ("X:\" followed by
// non-empty components, none of them "." or "..", no '/'); the Program Files
// and Windows directories; paths that begin with the Windows directory; paths
// that are or contain a kept folder. Comparisons ignore case and one
// trailing backslash.
bool expunge_allowed(const String& location, const ExpungeProtection& protection);

}  // namespace crw::stub
