// The uninstaller's registration: Uninstall.EXE, the product's uninstall key
// with every value, and the background bitmap the uninstaller shows.
#pragma once

namespace crw::stub {

// With UninstallUseBitmap and a loaded background bitmap, saves it as
// "Installer Background.BMP" in the uninstall directory and records it.
void save_uninstaller_bitmap();
// Writes Uninstall.EXE and the uninstall key's values; a key that cannot be
// written or read back adds "Unable to register" to problems.
void register_uninstaller();

}  // namespace crw::stub
