// The uninstaller's removal of itself after a complete uninstallation.
#pragma once
#include "core/string.h"

namespace crw::stub {

enum UninstallerRemoval {
    kRemovalStarted = 0,
    kRemovalScriptNotWritten = 1,
    kRemovalNotStarted = 2,
};

// Writes the removal script to a new, uniquely named batch file in the
// user's temporary folder and starts it in a minimised console. The caller
// then ends the process, which lets the script delete Uninstall.EXE, the
// emptied uninstall directory and location, and itself.
int remove_uninstaller(const String& location);

}  // namespace crw::stub
