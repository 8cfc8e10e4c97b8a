// The installation directory on the PATH line of the boot drive's
// AUTOEXEC.BAT: added by the installer, removed by the uninstaller.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Adds (`add`) or removes the line "PATH=%PATH%;<short form of dir>". Returns
// an empty text on success, else the "Unable to modify" message to show or
// log.
String modify_autoexec_path(const String& dir, bool add);

}  // namespace crw::stub
