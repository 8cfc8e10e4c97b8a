// The packed stream decoder.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

// Expands the packed stream of `*length` bytes at `*data`. On success `*data`
// receives a new buffer (free it with checked_free) holding the unpacked
// bytes, `*length` their count, and the result is true; when the tokens
// produce nothing, `*data` becomes null and `*length` 0. The stream's buffer
// stays the caller's. On failure (null arguments, 4 bytes or fewer, wrong
// magic, a stream cut inside its header or a token) nothing changes.
// A copy whose source is not wholly inside the output so far appends nothing.
// The unpacked length in the header only sizes the first buffer, never beyond
// what the tokens could produce; a header length or an output above the
// String limit fails the decode like any other damage.
bool decompress_buffer(char** data, int32_t* length);

// The same on a String. A String that is not a packed stream (no magic, or 4
// bytes or fewer) is left as it is and the result is false; so is one that
// fails to decode.
bool decompress_string(String& text);

// True when the bytes begin like a packed stream (more than 4 bytes, magic).
bool is_packed_stream(const uint8_t* bytes, int64_t length);

}  // namespace crw
