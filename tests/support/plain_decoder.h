// A plain packed-stream decoder, one byte at a time, written straight from
// the format and independent of codec/decoder.cpp: the result the real
// decoder must match byte for byte (decoder tests and fuzz target).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace crw::testing {

// The unpacked bytes, or nothing when the stream is refused: shorter than
// its 8-byte header, a wrong magic, an unpacked length in the header above
// the String limit (0x40000000), or a token cut by the stream's end.
// Decoding also stops with nothing when the output would pass `max_output`;
// `too_long` (when given) then says so.
std::optional<std::string> plain_decode(const uint8_t* stream, size_t size, size_t max_output = SIZE_MAX,
                                        bool* too_long = nullptr);

}  // namespace crw::testing
