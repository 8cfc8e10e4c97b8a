// Writing Uninstall.DAT: the uninstall list and the uninstaller's texts in
// the chosen language. Used by the installer and by the uninstaller, which
// rewrites it with the entries that remained.
#pragma once
#include "core/string.h"

namespace crw::stub {

// The uninstall directory of an installation at `install_location`:
// the location joined with uninstall_subdir.
String uninstall_directory(const String& install_location);
// Writes Uninstall.DAT into the uninstall directory under `install_location`.
bool write_uninstall_data(const String& install_location);

}  // namespace crw::stub
