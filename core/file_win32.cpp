// Win32 backend of File (ANSI functions).
#include <windows.h>

#include "core/file_backend.h"
#include "core/file_system.h"
#include "core/file_win32_support.h"

namespace crw::file_backend {

namespace {
// The shared interface carries handles as intptr_t, which is wide enough for a HANDLE and keeps
// Windows types out of it.
HANDLE as_handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

// Sets handle only on success and error only on failure.
bool open(const String& path, bool read, bool write, bool exclusive, bool create,
          intptr_t& handle, String& error) {
    DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
    // With a share mode of 0 every other attempt to open the file fails until this handle is
    // closed. Otherwise others may read and write it, but not delete it.
    DWORD share = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    // CREATE_ALWAYS empties a file that already exists; OPEN_EXISTING fails when there is none.
    DWORD disposition = create ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Fetched directly after the failed call, before another system call can replace the
        // thread's last error.
        error = last_system_error_text();
        return false;
    }
    handle = reinterpret_cast<intptr_t>(h);
    return true;
}

// The end of the file is no error: the result is true with done at 0. The count must not be
// negative, as the cast would turn it into a huge one.
bool read(intptr_t handle, void* buffer, int32_t count, int32_t& done, String& error) {
    DWORD got = 0;
    done = 0;
    if (!ReadFile(as_handle(handle), buffer, static_cast<DWORD>(count), &got, nullptr)) {
        error = last_system_error_text();
        return false;
    }
    done = static_cast<int32_t>(got);
    return true;
}

bool write(intptr_t handle, const void* buffer, int32_t count, int32_t& done, String& error) {
    DWORD put = 0;
    // Reset first, so that a failed call reports no bytes.
    done = 0;
    if (!WriteFile(as_handle(handle), buffer, static_cast<DWORD>(count), &put, nullptr)) {
        error = last_system_error_text();
        return false;
    }
    done = static_cast<int32_t>(put);
    return true;
}

bool seek(intptr_t handle, int64_t offset, Origin origin, int64_t& position, String& error) {
    // Any origin other than Begin and Current counts from the end.
    DWORD method = origin == Origin::Begin ? FILE_BEGIN : origin == Origin::Current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    LARGE_INTEGER reached;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(as_handle(handle), distance, &reached, method)) {
        error = last_system_error_text();
        return false;
    }
    // The position is absolute: offset -10 from the end of a 100-byte file gives 90.
    position = reached.QuadPart;
    return true;
}

// The file ends at the current position afterwards, so the caller seeks there first; this can
// shorten or extend it.
bool truncate(intptr_t handle, String& error) {
    if (!SetEndOfFile(as_handle(handle))) {
        error = last_system_error_text();
        return false;
    }
    return true;
}

bool flush(intptr_t handle, String& error) {
    if (!FlushFileBuffers(as_handle(handle))) {
        error = last_system_error_text();
        return false;
    }
    return true;
}

bool close(intptr_t handle) { return CloseHandle(as_handle(handle)) != 0; }

}  // namespace crw::file_backend
