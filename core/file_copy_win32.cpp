// Win32 side of copy_file. Apart from the other file functions, so that a
// program that never copies a file (the stub) does not import CopyFileA.
#include <windows.h>

#include "core/file_system.h"

namespace crw {

bool copy_file(const String& source, const String& target, bool fail_if_exists) {
    if (source.empty() || target.empty()) return false;
    return CopyFileA(source.c_str(), target.c_str(), fail_if_exists ? TRUE : FALSE) != 0;
}

}  // namespace crw
