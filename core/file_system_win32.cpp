// Win32 side of the free file functions (ANSI functions).
#include <windows.h>

#include "core/file.h"
#include "core/file_backend.h"
#include "core/file_win32_support.h"
#include "core/program_start_win32.h"
#include "core/system_function_win32.h"

namespace crw {

namespace {
// Fills `size` bytes of `buffer` through a Windows function, given `path`
// when it needs one; returns the length, or the length needed when the buffer
// is too small.
using FillFunction = DWORD (*)(char* buffer, DWORD size, const String* path);

// Calls `fill` with a buffer that grows until the text fits. A function
// rather than a template of the fill, so that every caller shares one copy
// of the loop.
String grow_and_fill(FillFunction fill, const String* path = nullptr) {
    String text;
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 8; ++attempt) {
        text.set_length(static_cast<int32_t>(size));
        DWORD length = fill(text.data(), size, path);
        if (length == 0) return String();
        if (length < size) {
            text.set_length(static_cast<int32_t>(length));
            return text;
        }
        size = length + 1 > size * 2 ? length + 1 : size * 2;
    }
    return String();
}
}  // namespace

String program_path() {
    return grow_and_fill([](char* buffer, DWORD size, const String*) {
        DWORD length = GetModuleFileNameA(nullptr, buffer, size);
        // A cut name is reported with the full buffer length.
        return length >= size ? size : length;
    });
}

String program_folder() { return folder_of(program_path()); }

String current_folder() {
    return grow_and_fill(
        [](char* buffer, DWORD size, const String*) { return GetCurrentDirectoryA(size, buffer); });
}

String windows_folder() {
    return grow_and_fill([](char* buffer, DWORD size, const String*) {
        UINT length = GetWindowsDirectoryA(buffer, size);
        return static_cast<DWORD>(length);
    });
}

String system_folder() {
    return grow_and_fill([](char* buffer, DWORD size, const String*) {
        UINT length = GetSystemDirectoryA(buffer, size);
        return static_cast<DWORD>(length);
    });
}

String temp_folder() {
    return grow_and_fill([](char* buffer, DWORD size, const String*) { return GetTempPathA(size, buffer); });
}

String short_path(const String& path) {
    if (path.empty()) return String();
    String result = grow_and_fill(
        [](char* buffer, DWORD size, const String* long_path) {
            return GetShortPathNameA(long_path->c_str(), buffer, size);
        },
        &path);
    return result.empty() ? path : result;
}

// Tests the folder by entering it, so one that exists but may not be entered counts as missing.
bool folder_exists(const String& path) {
    if (path.empty()) return false;
    // The current folder belongs to the whole process, so it must be saved before the test and
    // restored right after it.
    String previous = current_folder();
    if (!SetCurrentDirectoryA(path.c_str())) return false;
    SetCurrentDirectoryA(previous.c_str());
    return true;
}

bool file_exists(const String& path) {
    // An empty path takes the same way out as a missing file, without asking the system.
    DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

String temp_name(const String& folder) {
    if (folder.empty()) return String();
    char buffer[MAX_PATH + 16];
    // With 0 as the number the system picks a unique name and creates the file, so the caller
    // receives the name of an existing empty file.
    if (!GetTempFileNameA(folder.c_str(), "XXX", 0, buffer)) return String();
    return String(buffer);
}

uint32_t file_attributes(const String& path) {
    if (path.empty()) return kInvalidAttributes;
    // The system's failure value is passed through as it is, so callers depend on
    // kInvalidAttributes being equal to INVALID_FILE_ATTRIBUTES.
    return GetFileAttributesA(path.c_str());
}

bool set_attributes(const String& path, uint32_t bits) {
    // Reads the present attributes first, since the system call replaces the whole word and would
    // drop the other bits.
    uint32_t attributes = file_attributes(path);
    if (attributes == kInvalidAttributes) return false;
    return SetFileAttributesA(path.c_str(), attributes | bits) != 0;
}

bool clear_attributes(const String& path, uint32_t bits) {
    uint32_t attributes = file_attributes(path);
    if (attributes == kInvalidAttributes) return false;
    // Clearing 0x1 from 0x21 leaves 0x20; clearing it from 0x1 leaves 0, which the next step has
    // to replace.
    attributes &= ~bits;
    // An attribute word of 0 is refused by the system; "normal" means none.
    return SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool start_program_process(const String& command_line, uint32_t options, void** process_handle,
                           const char* working_dir) {
    if (command_line.empty()) return false;
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    ZeroMemory(&process, sizeof process);
    startup.cb = sizeof startup;
    if (options & (kRunMaximized | kRunMinimized | kRunHidden)) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = (options & kRunMaximized)   ? SW_SHOWMAXIMIZED
                              : (options & kRunMinimized) ? SW_SHOWMINIMIZED
                                                          : SW_HIDE;
    }
    DWORD flags = (options & kRunNewConsole) ? CREATE_NEW_CONSOLE : 0;
    flags |= (options & kRunIdlePriority)   ? IDLE_PRIORITY_CLASS
             : (options & kRunHighPriority) ? HIGH_PRIORITY_CLASS
                                            : NORMAL_PRIORITY_CLASS;
    // CreateProcessA may write into the command line, so it gets a copy.
    String command = command_line;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, working_dir,
                        &startup, &process)) {
        if (options & kRunReportFailure) {
            String message = String("Unable to create process:\r\n") + command_line;
            MessageBoxA(nullptr, message.c_str(), "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        }
        return false;
    }
    CloseHandle(process.hThread);
    if (process_handle) *process_handle = process.hProcess;
    else CloseHandle(process.hProcess);
    return true;
}

bool start_program(const String& command_line, uint32_t options) {
    return start_program_process(command_line, options, nullptr);
}

bool open_document(const String& path) {
    if (path.empty()) return false;
    String folder = program_folder();
    using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    const auto shell_execute = system_function_as<ShellExecuteFunction>(kShellLibrary, "ShellExecuteA");
    if (!shell_execute) return false;
    HINSTANCE result = shell_execute(nullptr, "open", path.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool file_write_time(const String& path, DateTime& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Reads the time by path, without opening the file.
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    return win32::local_date_time(data.ftLastWriteTime, time);
}

}  // namespace crw

// The version functions called through the import table, as every other
// system function is: winver.h declares them without dllimport, which gives
// each a jump stub of its own.
extern "C" {
__declspec(dllimport) DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR, LPDWORD);
__declspec(dllimport) WINBOOL WINAPI GetFileVersionInfoA(LPCSTR, DWORD, DWORD, LPVOID);
__declspec(dllimport) WINBOOL WINAPI VerQueryValueA(LPCVOID, LPCSTR, LPVOID*, PUINT);
}

namespace crw {

// Loads the version block and looks up one fixed string table in it. A file without version data,
// or with its text only under another table, gives an empty string.
String file_version(const String& path) {
    if (path.empty()) return String();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return String();
    String block;
    block.set_length(static_cast<int32_t>(size));
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return String();
    char* value = nullptr;
    UINT length = 0;
    // On success value points into block, so block must outlive its use.
    if (!VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                        reinterpret_cast<void**>(&value), &length) ||
        !value || length == 0)
        return String();
    // The value lies inside the block; its length counts the terminating zero.
    const char* block_end = block.data() + block.length();
    if (value < block.data() || value >= block_end) return String();
    // Limits the stored length to the bytes left: with a block of 1000 bytes, a value at 990 and a
    // length of 20, only 10 are scanned.
    int32_t limit = static_cast<int32_t>(block_end - value);
    int32_t count = static_cast<int32_t>(length) < limit ? static_cast<int32_t>(length) : limit;
    // The text ends at the first zero or at count, whichever comes first.
    int32_t text_length = 0;
    while (text_length < count && value[text_length]) ++text_length;
    return String(value, text_length);
}

namespace file_backend {

DriveKind drive_kind(char letter) {
    // Builds a root such as "C:\", the form GetDriveTypeA expects.
    char root[4] = {letter, ':', '\\', 0};
    switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE: return DriveKind::Removable;
    case DRIVE_FIXED: return DriveKind::Fixed;
    case DRIVE_REMOTE: return DriveKind::Remote;
    case DRIVE_CDROM: return DriveKind::CdRom;
    case DRIVE_RAMDISK: return DriveKind::RamDisk;
    // An unknown type and a drive that does not exist both end here.
    default: return DriveKind::None;
    }
}

int64_t free_bytes(const String& root) {
    // "C", "C:" or a longer path: the drive's root.
    String drive_root = root;
    // "D", "D:" and "D:\data" all become "D:\"; a network path such as "\\server\share\" is passed
    // on unchanged.
    if (root.length() <= 2 || root[1] == ':')
        drive_root = String::format("%c:\\", root[0]);
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(drive_root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                           &clusters))
        return -1;
    // The first cast makes the whole product 64 bits wide: 2000000 clusters of 8 sectors of 512
    // bytes give 8192000000, too much for 32 bits.
    return static_cast<int64_t>(free_clusters) * sectors_per_cluster * bytes_per_sector;
}

bool make_folder(const String& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool remove_empty_folder(const String& path) { return RemoveDirectoryA(path.c_str()) != 0; }

// The system refuses to delete a read-only file, so that attribute has to be cleared first; unlink
// on the POSIX side does not look at it.
bool remove_file(const String& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace file_backend

}  // namespace crw
