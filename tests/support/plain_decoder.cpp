/*
 * Decodes a packed stream in one pass: after the 8-byte header, each control byte gives a token
 * kind in its top two bits and a size or flags in the low six. A token is checked against the
 * input left before its bytes are read, then against the output limit before anything is appended.
 */
#include "tests/support/plain_decoder.h"

namespace crw::testing {

std::optional<std::string> plain_decode(const uint8_t* s, size_t size, size_t max_output, bool* too_long) {
    if (too_long) *too_long = false;
    auto stop_too_long = [&] {
        if (too_long) *too_long = true;
        return std::nullopt;
    };
    if (size < 8 || s[0] != 0xA1 || s[1] != 0x2B || s[2] != 0xC7 || s[3] != 0x9E) return std::nullopt;
    // An unpacked length in the header that no String can hold is damage.
    const int32_t declared = static_cast<int32_t>(s[4] | s[5] << 8 | s[6] << 16 | static_cast<uint32_t>(s[7]) << 24);
    if (declared > 0x40000000) return std::nullopt;
    std::string out;
    size_t p = 8;
    auto left = [&] { return size - p; };
    while (p < size) {
        const uint8_t control = s[p++];
        const size_t v = control & 0x3F;
        switch (control >> 6) {
            case 0:  // run
                if (left() < 1) return std::nullopt;
                // Earlier tokens kept out within max_output, so this subtraction cannot wrap.
                if (v + 3 > max_output - out.size()) return stop_too_long();
                out.append(v + 3, static_cast<char>(s[p++]));
                break;
            case 1:  // short literal
            case 2: {  // long literal
                size_t count = v;
                if (control >> 6 == 2) {
                    if (left() < 1) return std::nullopt;
                    // Example: control 0x85 followed by 0x02 means 5 + 2 * 64 = 133 literal bytes.
                    count += s[p++] * 64u;
                }
                if (left() < count) return std::nullopt;
                if (count > max_output - out.size()) return stop_too_long();
                out.append(reinterpret_cast<const char*>(s + p), count);
                p += count;
                break;
            }
            default: {  // copy
                const bool wide = control & 0x20;
                size_t length = control & 0x1F;
                // Covers the token's whole tail at once: control 0xE0 has length 0 and the wide
                // bit, so it needs 2 + 2 + 1 = 5 bytes.
                if (left() < (length == 0 ? 2u : 0u) + 2 + (wide ? 1 : 0)) return std::nullopt;
                if (length == 0) {
                    length = s[p] | s[p + 1] << 8;
                    p += 2;
                }
                size_t distance = s[p] | s[p + 1] << 8;
                p += 2;
                if (wide) distance += static_cast<size_t>(s[p++]) << 16;
                distance += 4;
                length += 3;
                // A source outside the output so far appends nothing.
                if (distance > out.size() || length > distance) break;
                if (length > max_output - out.size()) return stop_too_long();
                // out grows with each push, so the source index moves forward by itself; 0xC2 0x01
                // 0x00 copies the last 5 bytes.
                for (size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
            }
        }
    }
    return out;
}

}  // namespace crw::testing
