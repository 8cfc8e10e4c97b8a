// The text of the batch script that removes the uninstaller after the
// process has ended: it retries deleting Uninstall.EXE until that succeeds,
// removes the emptied directories and then deletes itself.
#pragma once
#include "core/string.h"

namespace crw::stub {

// `uninstall_dir` is empty when the product has no uninstall subdirectory
// (the uninstaller then lives in `location` itself). Paths are quoted, and
// every '%' is doubled so the command interpreter takes it literally.
String uninstaller_removal_script(const String& exe, const String& uninstall_dir, const String& location,
                                  const String& script_path);

// A path made literal for a batch file line: '%' doubled.
String batch_literal(const String& path);

}  // namespace crw::stub
