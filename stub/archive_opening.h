// Opening the archive that the running stub carries: finding the `.krat`
// section, checking the header, reading the settings and strings into the
// state and preparing the uninstaller image. Every failure ends the process
// with its message; nothing on disk is changed.
#pragma once

namespace crw::stub {

void open_archive();

}  // namespace crw::stub
