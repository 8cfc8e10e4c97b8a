// Expunge: deleting the whole tree at the installed location, including what
// the user or the program created there.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Deletes every file and directory at `location` and the location itself,
// unless expunge_allowed refuses it against this machine's system, special
// and profile folders. Links inside the tree are removed, never followed.
// Failures are not reported. True when the tree was attempted.
bool expunge(const String& location);

}  // namespace crw::stub
