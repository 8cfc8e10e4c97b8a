// The uninstall list: what the installation wrote, in order, for the
// uninstaller. Files by full path, directories as '~' + full path, each
// directory once (compared in upper case).
#pragma once
#include "core/string.h"

namespace crw::stub {

void add_uninstall_entry(const String& path, bool directory);
void clear_uninstall_list();
// The list as stored: one entry per line, each ending with CR LF.
const String& uninstall_list_text();

}  // namespace crw::stub
