/*
 * Asks Windows for its own folder and the registry for the Program Files folder, each with a fixed
 * path to fall back on.
 */
#include "stub/windows_dirs.h"

#include <windows.h>

namespace crw::stub {

String windows_directory() {
    char buffer[MAX_PATH + 1];
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // When the buffer is too small the call returns the size it needs, so a length above MAX_PATH
    // means there is no path to use.
    if (length == 0 || length > MAX_PATH) return "C:\\Windows";
    return String(buffer, static_cast<int32_t>(length));
}

String program_files_directory() {
    HKEY key;
    String result = "C:\\Program Files";
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return result;
    char buffer[MAX_PATH + 1] = {0};
    // Leaves the buffer's last byte free, because the registry may return a string without its
    // terminating zero.
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(key, "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && buffer[0]) {
        buffer[MAX_PATH] = 0;
        result = buffer;
    }
    RegCloseKey(key);
    return result;
}

}  // namespace crw::stub
