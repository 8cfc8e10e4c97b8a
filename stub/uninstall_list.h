// The uninstall list: what the installation wrote, in order, for the
// uninstaller. Files by full path, directories as '~' + full path, each
// directory once (compared in upper case).
#pragma once
#include "core/string.h"

namespace crw::stub {

// Appends one entry; an empty path and a directory already recorded are
// ignored (true). A path that Uninstall.DAT cannot carry as one entry (line
// breaks, a leading '~', the strings marker) is not recorded: a line naming
// it goes to problems and the result is false.
bool add_uninstall_entry(const String& path, bool directory);
void clear_uninstall_list();
// The list as stored: one entry per line, each ending with CR LF.
const String& uninstall_list_text();

}  // namespace crw::stub
