// What the Win32 files of the registry layer share beyond its interface: the
// current key's handle, the error text and the deletion of a key's tree.
#pragma once
#include <windows.h>

#include "core/string.h"

namespace crw::registry_win32 {

// The current key's handle; null when none is open.
HKEY current_handle();
// Sets the text that registry_error() gives.
void set_error(const String& text);
// Sets the system's text for `code` as the error (made when registry_error()
// is asked for it); always false.
bool fail_with(LONG code);
// Deletes the key `name` of `parent` after all its subkeys.
LONG delete_tree(HKEY parent, const char* name);

}  // namespace crw::registry_win32
