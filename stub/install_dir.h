// Where a product installs when the user is not asked: the archive's
// installation directory made absolute against Program Files.
#pragma once
#include "core/string.h"

namespace crw::stub {

// `dir` as stored in the archive (empty: the product name, which then goes
// under Program Files like any relative path). Every "<os>" (any
// letter case) becomes `windows_dir`. Unless the result is "<master>", a
// relative path is made absolute against `program_files`:
//   "\x"   -> program files drive + "\x"
//   "x"    -> program files + "\x"
//   "D:x"  -> "D:" + program files without its drive + "\x"
String resolve_install_dir(const String& dir, const String& product, const String& windows_dir,
                           const String& program_files);

// The start-menu folder: the stored one, or company\product (just the
// product when there is no company).
String resolve_start_menu(const String& start_menu, const String& company, const String& product);

}  // namespace crw::stub
