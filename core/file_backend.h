// The system side of File: one implementation per platform (file_win32.cpp,
// file_posix.cpp). Internal to the file layer; everything else uses File.
#pragma once
#include <cstdint>

#include "core/date_time.h"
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

}  // namespace crw::file_backend
