// The rules the strict stream decoder holds every token to, defined once for
// its decoding paths and for the validation pass that decodes nothing.
#pragma once
#include <cstdint>

#include "codec/packed_stream.h"
#include "core/byte_cursor.h"

namespace crw::stream_rules {

// A token of `count` bytes stays inside the declared output, of which
// `produced` bytes exist so far.
inline bool fits_output(int64_t count, int64_t produced, int64_t declared) {
    return count <= declared - produced;
}

// A copy takes its source wholly from the output produced so far and never
// from its own output.
inline bool copy_is_sound(int64_t distance, int64_t count, int64_t produced) {
    return distance <= produced && count <= distance;
}

// Reads a copy token's operands after its control byte where at least
// kCopyOperandReach bytes follow it, without checking the stream's end (a
// wide distance is read as four bytes and masked). Each operand layout has
// its own path: when the branches are predicted, the next token's offset
// does not wait for this control byte, which a walk over millions of tokens
// otherwise does token after token.
constexpr int64_t kCopyOperandReach = 6;
inline void read_copy_operands_unchecked(const uint8_t*& ip, uint8_t control, uint32_t& count,
                                         uint32_t& distance) {
    constexpr uint32_t kWideMask = 0xFFFFFF;
    const uint32_t length_field = control & packed::kCopyLengthMask;
    const uint8_t* at = ip;
    if (length_field != 0) {
        count = length_field + packed::kCopyBias;
    } else {
        count = load_u16(at) + packed::kCopyBias;
        at += 2;
    }
    if (control & packed::kCopyWide) {
        distance = (load_u32(at) & kWideMask) + packed::kDistanceBias;
        ip = at + 3;
    } else {
        distance = load_u16(at) + packed::kDistanceBias;
        ip = at + 2;
    }
}

// Reads a copy token's operands after its control byte: the count and the
// distance. False when they run past `end`.
inline bool read_copy_operands(const uint8_t*& ip, const uint8_t* end, uint8_t control, uint32_t& count,
                               uint32_t& distance) {
    const bool wide = (control & packed::kCopyWide) != 0;
    count = control & packed::kCopyLengthMask;
    if (end - ip < (count == 0 ? 2 : 0) + 2 + (wide ? 1 : 0)) return false;
    if (count == 0) {
        count = load_u16(ip);
        ip += 2;
    }
    count += packed::kCopyBias;
    distance = load_u16(ip) + static_cast<uint32_t>(packed::kDistanceBias);
    ip += 2;
    if (wide) distance += static_cast<uint32_t>(*ip++) << 16;
    return true;
}

}  // namespace crw::stream_rules
