// The reference counts of shared files under SharedDLLs, and the product's
// "SharedFiles" text that records which counts it holds.
#pragma once

#include "stub/current_version_key.h"

namespace crw::stub {


// Releases the previous installation's counts on a reinstallation, then adds
// one to the count of every file of the shared-file list and rebuilds
// shared_files_text. A key that cannot be opened adds a line to problems and
// leaves the text as it was.
void update_shared_counts();

}  // namespace crw::stub
