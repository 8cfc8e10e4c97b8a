// The additive 32-bit checksum used for every checksum field of an archive,
// as the scramble key of the settings block and as the hash of String keys.
#pragma once
#include <cstdint>

namespace crw {

// Start value of the sum; builder and stub share it.
constexpr uint32_t kChecksumStart = 0x5A17C0DE;

// Sum of the little-endian 32-bit groups, then of the remaining bytes read as
// signed 8-bit values, then of the length. Null or length < 1: the start value.
uint32_t archive_checksum(const uint8_t* bytes, int64_t length);

}  // namespace crw
