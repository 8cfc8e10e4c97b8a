#include "stub/system_file.h"

#include <windows.h>

#include "core/fatal.h"

namespace crw::stub {

bool SystemFile::open(const String& path, bool write, bool create) {
    if (path.empty()) return false;
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
}

int64_t SystemFile::size_from_start() {
    LARGE_INTEGER end;
    if (!SetFilePointerEx(handle_, LARGE_INTEGER{}, &end, FILE_END) || !seek(0)) return -1;
    return end.QuadPart;
}

bool SystemFile::seek(int64_t position) {
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) != 0;
}

bool SystemFile::read(void* buffer, int32_t count) {
    DWORD done = 0;
    return count == 0 || (ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr) &&
                          done == static_cast<DWORD>(count));
}

bool SystemFile::write(const void* buffer, int32_t count) {
    DWORD done = 0;
    return count == 0 || (WriteFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr) &&
                          done == static_cast<DWORD>(count));
}

bool SystemFile::set_end() { return SetEndOfFile(handle_) != 0; }

void SystemFile::close() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // Closing a handle that the system does not know means our own
    // bookkeeping is broken.
    if (!CloseHandle(handle_)) CRW_INTERNAL_ERROR("File");
    handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace crw::stub
