// Running one of the product's batch texts through the command interpreter,
// with the installer's environment variables.
#pragma once
#include "core/string.h"

namespace crw::stub {

// True when the text is blank or the process started; false when a batch file
// was not written or the process did not start. Never fatal.
bool run_batch(const String& working_dir, const String& batch_text, const String& shared_dir);

}  // namespace crw::stub
