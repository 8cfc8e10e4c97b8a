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

// Hands all of `data`, from its start, to `take` in parts of at most `most`
// bytes; `take` answers how many bytes of a part it took, 0 for a failure.
// False when `take` fails or the data ends short of its length.
template <typename Take>
bool each_part(FileBytes& data, DWORD most, Take take) {
    data.rewind();
    int64_t done = 0;
    while (done < data.length()) {
        const uint8_t* piece = nullptr;
        int64_t left = data.next(piece);
        if (left <= 0) return false;
        while (left > 0) {
            const DWORD took = take(piece, left < most ? static_cast<DWORD>(left) : most);
            if (took == 0) return false;
            piece += took;
            left -= took;
            done += took;
        }
    }
    return true;
}

// Creates (or truncates) `path` and writes all bytes; true when all went out.
// With `dated`, the recorded date (asked for once the bytes are out: a record
// read as it is decoded has it after its data) is given to the file through
// the same handle after the last write: nothing written through it is left
// to change that time afterwards, so no flush and no second opening of the
// file is needed (a flush costs a write to the disk of every large file).
bool write_all(const String& path, FileBytes& data, bool dated) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = each_part(data, kWritePiece, [file](const uint8_t* part, DWORD size) -> DWORD {
        DWORD written = 0;
        return WriteFile(file, part, size, &written, nullptr) ? written : 0;
    });
    FILETIME time;
    if (ok && dated && record_file_time(data.date(), time)) SetFileTime(file, nullptr, nullptr, &time);
    return CloseHandle(file) && ok;
}

// True when `path` holds exactly the bytes of `data`, read back in blocks
// of 4096 bytes.
bool reads_back_equal(const String& path, FileBytes& data) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool same = GetFileSizeEx(file, &size) && size.QuadPart == data.length();
    char block[kVerifyBlock];
    same = same && each_part(data, kVerifyBlock, [file, &block](const uint8_t* part, DWORD size) -> DWORD {
        DWORD got = 0;
        return ReadFile(file, block, size, &got, nullptr) && got == size && memcmp(block, part, size) == 0
                   ? size
                   : 0;
    });
    CloseHandle(file);
    return same;
}

// Bytes held whole in memory.
class MemoryBytes : public FileBytes {
public:
    MemoryBytes(const char* data, int32_t length, const archive::DateTimeRecord& date)
        : data_(reinterpret_cast<const uint8_t*>(data)), length_(length), date_(date) {}
    archive::DateTimeRecord date() override { return date_; }
    int64_t length() const override { return length_; }
    void rewind() override { given_ = false; }
    int64_t next(const uint8_t*& piece) override {
        if (given_ || length_ <= 0) return 0;
        given_ = true;
        piece = data_;
        return length_;
    }

private:
    const uint8_t* data_;
    int32_t length_;
    archive::DateTimeRecord date_;
    bool given_ = false;
};

void set_write_time(const String& path, const FILETIME& time) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(file);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

}  // namespace

bool write_installed_file(const String& path, const char* data, int32_t length,
                          const archive::DateTimeRecord& date, String& problems) {
    if (length < 0) report_corrupt(archive::kNegativeFileLength);
    MemoryBytes bytes(data, length, date);
    return write_installed_file(path, bytes, problems);
}

bool write_installed_file(const String& path, FileBytes& data, String& problems) {
    if (data.length() < 0) report_corrupt(archive::kNegativeFileLength);
    const uint32_t flags = stub_state().flags;
    const bool verify = (flags & archive::kFlagVerifyFiles) != 0;
    for (int attempt = 1;; ++attempt) {
        // Without verification the date goes on with the data; a verified
        // file gets it only once it has read back equal.
        if (write_all(path, data, !verify)) {
            if (!verify || reads_back_equal(path, data)) break;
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
    FILETIME time;
    if (verify && record_file_time(data.date(), time)) set_write_time(path, time);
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
