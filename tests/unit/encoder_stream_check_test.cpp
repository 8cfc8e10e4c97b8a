/*
 * Feeds hand-written packed streams to check_packed_stream and compares the fault, the offset and
 * the byte counts it returns. stream() puts the eight-byte header in front of the tokens, so the
 * first token sits at offset 8. The tokens are raw bytes and not the encoder's output, so the
 * tests pin down the format itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec/encoder_stream_check.h"

namespace {
using Bytes = std::vector<uint8_t>;
using crw::StreamFault;

// Writes the unpacked length low byte first, whether or not it agrees with the tokens, so that a
// case can declare a wrong length.
Bytes stream(uint32_t unpacked, std::initializer_list<uint8_t> tokens) {
    Bytes s = {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(unpacked), static_cast<uint8_t>(unpacked >> 8),
               static_cast<uint8_t>(unpacked >> 16), static_cast<uint8_t>(unpacked >> 24)};
    for (uint8_t token : tokens) s.push_back(token);  // (insert of an empty list trips a GCC 12 warning)
    return s;
}

// In a copy token the length is the low bits plus 3 and the distance is the field plus 4. So 0xC1,
// 0, 0 copies 4 bytes from 4 back, while 0xC2, 0, 0 copies 5 from 4 back and overlaps itself.
// Offset 13 is the header's 8 bytes plus the 5 of the literal token before the copy. Faults in the
// header or the total length report offset 0.
TEST(StreamCheck, FindsEveryBrokenRule) {
    struct Case {
        const char* what;
        Bytes stream;
        StreamFault fault;
        int64_t offset;
    } cases[] = {
        {"abcd x4 + X", stream(17, {0x48, 'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 0xC1, 0, 0, 0xC1, 0, 0, 0x41, 'X'}),
         StreamFault::None, 0},
        {"header only", stream(0, {}), StreamFault::None, 0},
        {"empty literal tokens", stream(1, {0x40, 0x80, 0x00, 0x41, 'z'}), StreamFault::None, 0},
        {"copy exactly as long as its distance", stream(8, {0x44, 'a', 'b', 'c', 'd', 0xC1, 0, 0}),
         StreamFault::None, 0},
        {"wrong magic", {0xA1, 0x2B, 0xC7, 0x9F, 0, 0, 0, 0}, StreamFault::NotPacked, 0},
        {"4 bytes", {0xA1, 0x2B, 0xC7, 0x9E}, StreamFault::NotPacked, 0},
        {"6 bytes", {0xA1, 0x2B, 0xC7, 0x9E, 0, 0}, StreamFault::CutHeader, 0},
        {"literal cut short", stream(5, {0x45, 'a', 'b'}), StreamFault::CutToken, 8},
        {"long literal without count", stream(0, {0x81}), StreamFault::CutToken, 8},
        {"run without its byte", stream(3, {0x05}), StreamFault::CutToken, 8},
        {"escaped copy cut", stream(4, {0x44, 'a', 'b', 'c', 'd', 0xC0, 0x01, 0x00, 0x00}), StreamFault::CutToken, 13},
        {"wide copy without its top byte", stream(4, {0x44, 'a', 'b', 'c', 'd', 0xE1, 0, 0}), StreamFault::CutToken, 13},
        {"copy longer than its distance", stream(9, {0x44, 'a', 'b', 'c', 'd', 0xC2, 0, 0}),
         StreamFault::CopyOverlaps, 13},
        {"copy from before the start", stream(9, {0x44, 'a', 'b', 'c', 'd', 0xC1, 1, 0}),
         StreamFault::CopyBeforeStart, 13},
        {"wide copy from before the start", stream(9, {0x44, 'a', 'b', 'c', 'd', 0xE1, 0, 0, 1}),
         StreamFault::CopyBeforeStart, 13},
        {"header longer than the tokens", stream(18, {0x44, 'a', 'b', 'c', 'd'}), StreamFault::LengthMismatch, 0},
        {"negative header length", stream(0xFFFFFFFF, {0x41, 'a'}), StreamFault::LengthMismatch, 0},
    };
    for (const Case& c : cases) {
        const crw::StreamCheck check = crw::check_packed_stream(c.stream.data(), static_cast<int64_t>(c.stream.size()));
        EXPECT_EQ(check.fault, c.fault) << c.what << ": " << crw::stream_fault_text(check.fault);
        EXPECT_EQ(check.offset, c.offset) << c.what;
    }
}

TEST(StreamCheck, CountsWhatTheTokensProduce) {
    // The declared 65736 needs the third header byte. The long literal 0x81, 0x01 holds 1 + 1 * 64
    // = 65 bytes, and the run 0x3F holds 63 + 3 = 66.
    const Bytes s = stream(0x10000 + 200,
                           {0x81, 0x01, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
                            'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'A', 'B',
                            'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
                            'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5',
                            '6', '7', '8', '9', '+', '/', '=', 0x3F, '-'});
    const crw::StreamCheck check = crw::check_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    EXPECT_EQ(check.fault, StreamFault::LengthMismatch);
    EXPECT_EQ(check.produced, 65 + 66);
    EXPECT_EQ(check.declared, 0x10000 + 200);
}

}  // namespace
