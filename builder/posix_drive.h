// Native (POSIX) builds of Windows products: the file layer reads Windows
// paths with their backslashes turned into slashes, so a path "C:\a\b" names
// "C:/a/b" relative to the current directory. A working directory holding a
// link "C:" to the file system root makes every such path name "/a/b", so
// that products keep their Windows path rules (absolute paths, drive
// letters, stored names) when built natively.
#pragma once
#include <string>

#include "core/string.h"

namespace crw::builder {

inline constexpr char kMappedDrive = 'C';

// Creates a fresh directory below the system's temporary folder with the link
// "C:" -> "/" and makes it the current directory. False with a reason when
// that fails. The directory is removed by unmap_root_drive.
bool map_root_drive(std::string& error);
void unmap_root_drive();

// "C:\a\b" for the absolute POSIX path "/a/b" (made absolute against the
// current directory of the call when relative; call before map_root_drive).
String windows_path(const std::string& posix_path);

}  // namespace crw::builder
