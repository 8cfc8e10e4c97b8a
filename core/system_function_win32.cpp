#include "core/system_function_win32.h"

#include <cstring>

namespace crw {

FARPROC system_function(const char* library, const char* name) {
    // By its full path in the system directory: an installer is often run
    // from a download folder, and a library of the same name planted there
    // must never be loaded in place of the system's.
    char path[MAX_PATH];
    const UINT directory = GetSystemDirectoryA(path, MAX_PATH);
    const size_t name_length = std::strlen(library);
    if (directory == 0 || directory + 1 + name_length >= MAX_PATH) return nullptr;
    path[directory] = '\\';
    std::memcpy(path + directory + 1, library, name_length + 1);
    HMODULE module = LoadLibraryA(path);
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace crw
