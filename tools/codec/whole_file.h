// Whole-file reading and writing for the codec tool, through the C library so
// that the tool builds the same on every platform.
#pragma once
#include <string>

#include "core/string.h"

namespace crwcodec {

// Reads the whole file into `content`. False with a reason in `error` when
// the file cannot be opened or read, or is larger than the largest String.
bool read_whole_file(const char* path, crw::String& content, std::string& error);

// Writes `length` bytes to a new (or truncated) file. On failure the partial
// file is removed and `error` says why.
bool write_whole_file(const char* path, const void* bytes, int64_t length, std::string& error);

}  // namespace crwcodec
