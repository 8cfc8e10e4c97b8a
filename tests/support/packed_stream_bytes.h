// Packed streams written byte by byte for the piecewise decoder's tests: the
// header and the long literal of random bytes that their streams are built
// from.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace crw::testing {

// The stream's header, declaring `unpacked` output bytes.
inline std::vector<uint8_t> packed_header(uint32_t unpacked) {
    return {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(unpacked), static_cast<uint8_t>(unpacked >> 8),
            static_cast<uint8_t>(unpacked >> 16), static_cast<uint8_t>(unpacked >> 24)};
}

// A long literal of `count` (below 16,384) random bytes.
inline void append_long_literal(std::vector<uint8_t>& s, uint32_t count, std::mt19937& rng) {
    s.push_back(static_cast<uint8_t>(0x80 | (count % 64)));
    s.push_back(static_cast<uint8_t>(count / 64));
    for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<uint8_t>(rng()));
}

}  // namespace crw::testing
