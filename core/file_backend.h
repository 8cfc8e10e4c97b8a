// The system side of File: one implementation per platform (file_win32.cpp,
// file_posix.cpp). Internal to the file layer; everything else uses File.
#pragma once
#include <cstdint>

#include "core/date_time.h"
#include "core/find_files.h"
#include "core/string.h"

namespace crw::file_backend {

inline constexpr intptr_t kNoHandle = -1;  // also INVALID_HANDLE_VALUE

enum class Origin { Begin, Current, End };

// Opens an existing file, or with `create` creates/truncates one. On failure
// `error` gets the system's text.
bool open(const String& path, bool read, bool write, bool exclusive, bool create,
          intptr_t& handle, String& error);
// Reads up to `count` bytes; `done` receives the number transferred.
bool read(intptr_t handle, void* buffer, int32_t count, int32_t& done, String& error);
bool write(intptr_t handle, const void* buffer, int32_t count, int32_t& done, String& error);
bool seek(intptr_t handle, int64_t offset, Origin origin, int64_t& position, String& error);
// Cuts the file at the current position.
bool truncate(intptr_t handle, String& error);
bool flush(intptr_t handle, String& error);
// False when the handle was not a valid one.
bool close(intptr_t handle);
bool last_write_time(intptr_t handle, DateTime& time);

// Primitives of the free functions (file_system.cpp builds on them).

// The system's drive kinds, as reported for the root "%c:\".
enum class DriveKind { None, Removable, Fixed, Remote, CdRom, RamDisk };
DriveKind drive_kind(char letter);
// Free bytes of the drive holding `root`; -1 when not available.
int64_t free_bytes(const String& root);
// Creates one folder whose parent exists.
bool make_folder(const String& path);
bool remove_empty_folder(const String& path);
bool remove_file(const String& path);

// One running file search (find_files.cpp keeps the stack of them).
struct Search;
// Starts a search; null when it could not start. `found` tells whether the
// first entry was filled in.
Search* begin_search(const String& pattern, FileInfo& info, bool& found);
bool next_entry(Search* search, FileInfo& info);
void end_search(Search* search);

}  // namespace crw::file_backend
