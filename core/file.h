// File: the object every data file of the system is read and written through
// (record files, archives, uninstall data).
//
// Reads and writes return false and leave a reason in last_error(); the
// *_or_fail variants end the program through the fatal-error handler instead.
// Writing to a File that is not open is always fatal (the object is
// "fatal when unopened" from construction).
//
// Memory mode holds the whole content in a String: reads, writes and seeks
// work on the buffer, and close() writes a changed buffer back to the start of
// the file and cuts the file at the buffer's end.
//
// Three on-file string forms (lengths little-endian):
//   short string  u8 length (a longer text is cut to 255 bytes), bytes
//   string        u16 length; 0xFFFF is followed by an i32 length
//                 (0..0x40000000); bytes
//   long string   i32 length (at least 0), bytes
//
// One interface, two backends (file_win32.cpp, file_posix.cpp). The POSIX
// backend turns backslashes into slashes before a path reaches the system, so
// paths built with join() work natively too.
//
// Including this header also gives the path helpers (core/paths.h), the file
// system functions (core/file_system.h) and finding files (core/find_files.h).
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/date_time.h"
#include "core/file_system.h"
#include "core/find_files.h"
#include "core/paths.h"
#include "core/stack_packing.h"
#include "core/string.h"

namespace crw {

// Failure texts of the File operations (the caller may show them).
inline constexpr const char kErrorNotOpen[] = "File not open";
inline constexpr const char kErrorReadDenied[] = "Read access denied";
inline constexpr const char kErrorReadPastEnd[] = "Read past end of file";
inline constexpr const char kErrorIllegalReadSize[] = "Illegal block size %d";
inline constexpr const char kErrorNullBlock[] = "NULL block pointer";
inline constexpr const char kErrorWriteDenied[] = "Write access denied";
inline constexpr const char kErrorIllegalWriteSize[] = "Illegal block size";
inline constexpr const char kErrorNotAllWritten[] = "Not all data could be written";
inline constexpr const char kErrorBadStringLength[] = "Illegal string length %d";

// Largest value of the "string" form's 16-bit length that is a length; the
// value 0xFFFF announces a 32-bit length.
inline constexpr uint32_t kStringLongMarker = 0xFFFF;
inline constexpr int32_t kShortStringMax = 255;

// Packed on 32-bit targets: see core/stack_packing.h.
CRW_PACK_32_BEGIN
class File {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open file, records the path and opens an existing file (never
    // creates it). Other processes may read and write it unless `exclusive`.
    bool open(const String& path, bool read = true, bool write = false, bool exclusive = false);
    // Creates or truncates the file for reading and writing.
    bool create(const String& path, bool exclusive = false);
    // Writes back a changed memory buffer, closes the handle, clears the flags.
    // Returns false when the write-back failed (last_error tells why).
    bool close();
    bool is_open() const;

    // A count of 0 succeeds at once. A short read fails with
    // "Read past end of file" and leaves the position behind the bytes read.
    bool read(void* buffer, int32_t count);
    bool write(const void* buffer, int32_t count);
    void read_or_fail(void* buffer, int32_t count);
    void write_or_fail(const void* buffer, int32_t count);
    // `count` copies of `byte`, written in pieces of at most 1,024.
    bool write_fill(uint8_t byte, int64_t count);
    void write_fill_or_fail(uint8_t byte, int64_t count);

    bool read_short_string(String& text);
    bool write_short_string(const String& text);
    bool read_string(String& text);
    bool write_string(const String& text);
    bool read_long_string(String& text);
    bool write_long_string(const String& text);
    void read_short_string_or_fail(String& text);
    void write_short_string_or_fail(const String& text);
    void read_string_or_fail(String& text);
    void write_string_or_fail(const String& text);
    void read_long_string_or_fail(String& text);
    void write_long_string_or_fail(const String& text);

    // Little-endian integers, for record files and uninstall data.
    bool read_u8(uint8_t& value);
    bool read_u16(uint16_t& value);
    bool read_u32(uint32_t& value);
    bool read_i32(int32_t& value);
    bool write_u8(uint8_t value);
    bool write_u16(uint16_t value);
    bool write_u32(uint32_t value);
    bool write_i32(int32_t value) { return write_u32(static_cast<uint32_t>(value)); }

    // Absolute position from the start of the file.
    bool seek(int64_t position);
    // Relative move.
    bool skip(int64_t count);
    // -1 when not open.
    int64_t tell();
    // Saves the position, seeks to the end, reads it, restores. -1 when not
    // open.
    int64_t size();
    bool save_position();
    bool restore_position();
    // save_position, seek, transfer, restore_position.
    bool write_at(int64_t position, const void* buffer, int32_t count);
    bool read_at(int64_t position, void* buffer, int32_t count);
    // Cuts the file at the current position.
    bool set_end();
    bool flush();

    // The last-write time in local time.
    bool last_write_time(DateTime& time);

    // Loads the whole file into memory; later transfers use the buffer.
    bool begin_memory_mode();
    bool in_memory_mode() const { return memory_mode_; }

    const String& name() const { return name_; }
    const String& last_error() const { return last_error_; }
    bool can_read() const { return can_read_; }
    bool can_write() const { return can_write_; }
    void set_flush_after_write(bool on) { flush_after_write_ = on; }
    void set_fatal_when_unopened(bool on) { fatal_when_unopened_ = on; }

private:
    bool fail(const String& reason);
    bool fail(const char* reason);  // a fixed text, without a String at every caller
    bool transfer_in(void* buffer, int32_t count);
    bool transfer_out(const void* buffer, int32_t count);
    bool write_back_memory();
    bool read_counted(String& text, int64_t length);
    [[noreturn]] void read_failed();
    [[noreturn]] void write_failed();

    intptr_t handle_;  // the backend's handle; kNoHandle when closed
    String name_;
    Stack<int64_t> positions_;
    String memory_;
    int64_t memory_position_ = 0;
    bool memory_mode_ = false;
    bool dirty_ = false;
    String last_error_;
    bool can_read_ = false;
    bool can_write_ = false;
    bool fatal_when_unopened_ = true;
    bool flush_after_write_ = false;
};
CRW_PACK_32_END

}  // namespace crw
