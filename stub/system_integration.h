// What follows the file loop of an installation: shared-file counts,
// shortcuts, the uninstaller's bitmap, product keys, PATH, the uninstall
// registration and Uninstall.DAT; then, after the progress dialogue, the
// result message and the installation log.
#pragma once

namespace crw::stub {

// Runs inside the progress dialogue, from 87 % to "Finished" at 100 %.
void complete_installation();
// Success or partial-success box (none in automatic mode) and Install.LOG.
void report_installation_result();

}  // namespace crw::stub
