// Writing one installed file: three attempts, the read-back check, read-only
// handling and the recorded date; and the two questions the file rules ask
// of an existing target (its version, whether it is in use).
#include <windows.h>

#include <cstring>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "stub/installed_file.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

constexpr int kAttempts = 3;
constexpr DWORD kVerifyBlock = 4096;
constexpr DWORD kInUseRetryMs = 500;
// Files go out in pieces of this size: one call for a whole large file is
// several times slower (measured under Wine) than a loop of these.
constexpr int32_t kWritePiece = 1 << 20;

// Creates (or truncates) `path` and writes all bytes; true when all went out.
// A `time` is given to the file through the same handle after the last
// write: nothing written through it is left to change that time afterwards,
// so no flush and no second opening of the file is needed.
bool write_all(const String& path, const char* data, int32_t length, const FILETIME* time) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    int32_t done = 0;
    while (ok && done < length) {
        const int32_t piece = length - done < kWritePiece ? length - done : kWritePiece;
        DWORD written = 0;
        ok = WriteFile(file, data + done, static_cast<DWORD>(piece), &written, nullptr) &&
             written > 0;
        done += static_cast<int32_t>(written);
    }
    if (ok && time) SetFileTime(file, nullptr, nullptr, time);
    return CloseHandle(file) && ok;
}

// True when `path` holds exactly the `length` bytes of `data`, read back in
// blocks of 4096 bytes.
bool reads_back_equal(const String& path, const char* data, int32_t length) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool same = GetFileSizeEx(file, &size) && size.QuadPart == length;
    char block[kVerifyBlock];
    int32_t offset = 0;
    while (same && offset < length) {
        const DWORD want = static_cast<DWORD>(length - offset) < kVerifyBlock
                               ? static_cast<DWORD>(length - offset)
                               : kVerifyBlock;
        DWORD got = 0;
        same = ReadFile(file, block, want, &got, nullptr) && got == want &&
               memcmp(block, data + offset, want) == 0;
        offset += static_cast<int32_t>(want);
    }
    CloseHandle(file);
    return same;
}

// The record's local date as a file time in universal time; false for a
// record without a date (month 0) or with fields the system refuses.
bool record_file_time(const archive::DateTimeRecord& date, FILETIME& result) {
    if (date.month < 1 || date.month > 12) return false;
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(date.year);
    local.wMonth = static_cast<WORD>(date.month);
    local.wDay = static_cast<WORD>(date.day);
    local.wHour = static_cast<WORD>(date.hour);
    local.wMinute = static_cast<WORD>(date.minute);
    local.wSecond = static_cast<WORD>(date.second);
    FILETIME local_time;
    if (date.year < 1601 || date.year > 30827 || !SystemTimeToFileTime(&local, &local_time))
        return false;
    return LocalFileTimeToFileTime(&local_time, &result) != 0;
}

void set_write_time(const String& path, const FILETIME& time) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(file);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

void add_install_error(String& problems, const String& path) {
    problems += interface_string(text::kInstallError);
    problems += " ";
    problems += path;
    problems += "\r\n";
}

}  // namespace

bool write_installed_file(const String& path, const char* data, int32_t length,
                          const archive::DateTimeRecord& date, String& problems) {
    if (length < 0) report_corrupt(archive::kNegativeFileLength);
    const uint32_t flags = stub_state().flags;
    const bool verify = (flags & archive::kFlagVerifyFiles) != 0;
    FILETIME time;
    const bool dated = record_file_time(date, time);
    for (int attempt = 1;; ++attempt) {
        // Without verification the date goes on with the data; a verified
        // file gets it only once it has read back equal.
        if (write_all(path, data, length, dated && !verify ? &time : nullptr)) {
            if (!verify || reads_back_equal(path, data, length)) break;
        } else if (attempt == 1 && (flags & archive::kFlagOverwriteReadOnly)) {
            const DWORD attributes = GetFileAttributesA(path.c_str());
            // No attribute left is written as "normal": 0 is not a valid value.
            const DWORD rest = attributes & ~FILE_ATTRIBUTE_READONLY;
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesA(path.c_str(), rest ? rest : FILE_ATTRIBUTE_NORMAL);
        }
        if (attempt == kAttempts) {
            add_install_error(problems, path);
            return false;
        }
    }
    if (dated && verify) set_write_time(path, time);
    return true;
}

String file_version(const String& path, bool padded) {
    String version = crw::file_version(path);
    return padded ? sortable_version(version) : version;
}

bool file_is_in_use(const String& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) Sleep(kInUseRetryMs);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return false;
        }
    }
    return true;
}

}  // namespace crw::stub
