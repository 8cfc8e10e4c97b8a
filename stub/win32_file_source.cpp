/*
 * Serves positioned reads from a file through a Win32 handle. The constructor records the file's
 * length once, read_at checks each request against that length before it seeks, and the destructor
 * closes the handle if opening succeeded.
 */
#include "stub/win32_file_source.h"

#include "core/byte_cursor.h"

namespace crw::stub {

Win32FileSource::Win32FileSource(const char* path)
    : handle_(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    LARGE_INTEGER size;
    if (is_open() && GetFileSizeEx(handle_, &size)) size_ = size.QuadPart;
}

Win32FileSource::~Win32FileSource() {
    if (is_open()) CloseHandle(handle_);
}

bool Win32FileSource::read_at(int64_t offset, void* buffer, int64_t count) {
    if (!is_open() || !span_fits(offset, count, size_))
        return false;
    LARGE_INTEGER position;
    position.QuadPart = offset;
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) return false;
    char* out = static_cast<char*>(buffer);
    while (count > 0) {
        DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD read = 0;
        // ReadFile succeeds with zero bytes at the end of the file, so a file shortened after
        // opening fails here instead of looping forever.
        if (!ReadFile(handle_, out, chunk, &read, nullptr) || read == 0) return false;
        out += read;
        count -= read;
    }
    return true;
}

}  // namespace crw::stub
