// Constants of the packed stream, shared by the encoder and the decoder.
//
// A stream is a 4-byte magic, a signed 32-bit unpacked length and tokens. A
// token's control byte holds the kind in bits 7-6 and a value v in bits 5-0:
//   00 run:           one byte b, repeated v + 3 times
//   01 short literal: v bytes follow
//   10 long literal:  one byte h, then h * 64 + v bytes follow
//   11 copy:          bit 5 = wide flag W, bits 4-0 = length code l;
//                     [l == 0: u16 length L] u16 distance d [W: u8 e]
//                     copies L + 3 bytes from d + e * 65536 + 4 bytes back
#pragma once
#include <cstdint>

namespace crw::packed {

constexpr uint32_t kMagic = 0x9EC72BA1;
constexpr int kHeaderSize = 8;

constexpr uint8_t kKindMask = 0xC0;
constexpr uint8_t kValueMask = 0x3F;
constexpr uint8_t kKindRun = 0x00;
constexpr uint8_t kKindShortLiteral = 0x40;
constexpr uint8_t kKindLongLiteral = 0x80;
constexpr uint8_t kKindCopy = 0xC0;
constexpr uint8_t kCopyWide = 0x20;
constexpr uint8_t kCopyLengthMask = 0x1F;

constexpr int kRunBias = 3;       // a run token's value is its length - 3
constexpr int kMinRun = 3;
constexpr int kMaxRun = 66;
constexpr int kCopyBias = 3;      // a copy's length field is its length - 3
constexpr int kDistanceBias = 4;  // a copy's distance field is its distance - 4
constexpr int kMinCopy = 4;
constexpr int kMaxCopy = 65537;
constexpr int kMinDistance = 4;
constexpr int32_t kMaxDistance = 0xFFFFFF + kDistanceBias;
constexpr int kLongLiteralUnit = 64;
constexpr int kMaxLiteral = 16383;

}  // namespace crw::packed
