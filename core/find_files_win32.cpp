// Win32 side of finding files (FindFirstFileA / FindNextFileA).
#include <windows.h>

#include "core/file_backend.h"
#include "core/file_win32_support.h"

namespace crw::file_backend {

// Holds the system's find handle from begin_search until end_search.
struct Search {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {
void fill(const WIN32_FIND_DATAA& data, FileInfo& info) {
    info.attributes = data.dwFileAttributes;
    info.name = data.cFileName;
    info.short_name = data.cAlternateFileName;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    info.size = static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    // local_date_time leaves its target alone on failure, so these resets keep times of an earlier
    // entry from showing up.
    info.created = DateTime();
    info.accessed = DateTime();
    info.written = DateTime();
    win32::local_date_time(data.ftCreationTime, info.created);
    win32::local_date_time(data.ftLastAccessTime, info.accessed);
    win32::local_date_time(data.ftLastWriteTime, info.written);
}
}  // namespace

Search* begin_search(const String& pattern, FileInfo& info, bool& found) {
    WIN32_FIND_DATAA data;
    found = false;
    HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
    // The first call both opens the search and delivers an entry, so without a match there is no
    // handle to keep and null is returned.
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    auto* search = new Search;
    search->handle = handle;
    fill(data, info);
    found = true;
    return search;
}

bool next_entry(Search* search, FileInfo& info) {
    WIN32_FIND_DATAA data;
    // False stands for the end and for an error alike; info then keeps the previous entry.
    if (!FindNextFileA(search->handle, &data)) return false;
    fill(data, info);
    return true;
}

void end_search(Search* search) {
    // Find handles need FindClose; CloseHandle is not meant for them.
    FindClose(search->handle);
    delete search;
}

}  // namespace crw::file_backend
