// File::last_write_time, apart from the rest of File: a program that never
// asks a file for its time (the stub) then links no backend for it, and the
// Win32 build imports no GetFileTime.
#include "core/file.h"
#include "core/file_backend.h"

namespace crw {

bool File::last_write_time(DateTime& time) {
    if (!is_open()) return fail(kErrorNotOpen);
    if (!file_backend::last_write_time(handle_, time)) return fail("Unable to read the file time");
    return true;
}

}  // namespace crw
