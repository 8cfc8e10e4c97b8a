// Win32 backend of File::last_write_time (see file_time.cpp).
#include <windows.h>

#include "core/file_backend.h"
#include "core/file_win32_support.h"

namespace crw::file_backend {

bool last_write_time(intptr_t handle, DateTime& time) {
    FILETIME written;
    if (!GetFileTime(reinterpret_cast<HANDLE>(handle), nullptr, nullptr, &written)) return false;
    return win32::local_date_time(written, time);
}

}  // namespace crw::file_backend
