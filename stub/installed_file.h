// Writing one installed file, and what the file rules ask of existing files.
#pragma once
#include "archive/archive_settings.h"
#include "core/string.h"

namespace crw::stub {

// The bytes of one file, handed out in pieces and readable again from the
// start (a write is tried up to three times and may be read back), and the
// date the file gets.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    virtual int64_t length() const = 0;
    // Back to the first byte.
    virtual void rewind() = 0;
    // The next piece and its size; 0 at the end, or when the bytes cannot
    // be produced.
    virtual int64_t next(const uint8_t*& piece) = 0;
    // The recorded date (month 0: none). Asked for only once every byte has
    // been handed out: a record read as it is decoded has its date after
    // its data.
    virtual archive::DateTimeRecord date() = 0;
};

// Writes the bytes of `data` to `path` as write_installed_file below does,
// with the date of `data`.
bool write_installed_file(const String& path, FileBytes& data, String& problems);
// Writes `length` bytes of `data` to `path` with up to three attempts, the
// read-back check of VerifyFiles, the read-only handling of OverwriteRO and,
// for a valid `date`, that last-write time. Failures add an "Install error"
// line to `problems` and return false.
bool write_installed_file(const String& path, const char* data, int32_t length,
                          const archive::DateTimeRecord& date, String& problems);
// The version text of an executable's version resource ("" when none); with
// `padded`, upper-cased and each dot-separated part left-padded with '0' to 10.
String file_version(const String& path, bool padded);
// True when the existing file cannot be opened for writing, also after one
// retry 500 ms later.
bool file_is_in_use(const String& path);

}  // namespace crw::stub
