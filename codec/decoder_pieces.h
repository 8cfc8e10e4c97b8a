// The fixed-size moves shared by the packed stream's two decoders (the
// whole-buffer one and the piecewise one): short tokens are moved in 16-byte
// pieces that may run past the token's end, which later tokens overwrite.
#pragma once
#include <cstdint>
#include <cstring>

#include "codec/packed_stream.h"

namespace crw::decoder_pieces {

constexpr int64_t kPiece = 16;
// Short literals and copies up to this length take at most four pieces.
constexpr int64_t kShortToken = 64;
// Every run is filled with this many bytes (the longest run is 66).
constexpr int64_t kRunFill = kShortToken + kPiece;
// Room that lets a fast path read without checking the stream's end: a
// control byte and a short literal's four pieces (more than any copy's
// operands).
constexpr int64_t kFastInput = 1 + kShortToken;

template <int kBytes>
inline void move(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, kBytes);
}

// Fills kRunFill bytes with `value` in pieces: a memset of a size known but
// a value unknown at compile time becomes a library call.
inline void fill_run(uint8_t* to, uint8_t value) {
    uint8_t piece[kPiece];
    std::memset(piece, value, kPiece);
    for (int64_t i = 0; i < kRunFill; i += kPiece) move<kPiece>(to + i, piece);
}

// Up to 64 bytes in 16-byte pieces; the source must end at least one piece
// before the destination starts, so no piece reads what it writes.
inline void move_pieces(uint8_t* to, const uint8_t* from, int64_t count) {
    move<kPiece>(to, from);
    if (count > kPiece) {
        move<kPiece>(to + kPiece, from + kPiece);
        move<kPiece>(to + 2 * kPiece, from + 2 * kPiece);
        move<kPiece>(to + 3 * kPiece, from + 3 * kPiece);
    }
}

// What a fast path does after fast_short_token, when no copy follows.
constexpr uint32_t kNextToken = 0;  // reads the next token
constexpr uint32_t kExactPath = 1;  // leaves for the exact path (a long literal)
static_assert(packed::kKindCopy > kExactPath, "a copy's control byte is neither answer");

// A fast path's run or short literal, whose control byte (below a copy's)
// has been read: moves its bytes without checking either end (the caller
// keeps both far enough away). A literal is nearly always followed by a copy:
// when one follows within the fast bounds its control byte is read and
// returned, which spares the guess at the next token's kind. Otherwise
// kNextToken, or kExactPath for a long literal, with `ip` back at its
// control byte.
inline uint32_t fast_short_token(uint32_t control, const uint8_t*& ip, uint8_t*& op, const uint8_t* ip_fast,
                                 const uint8_t* op_fast) {
    if (control < packed::kKindShortLiteral) {
        fill_run(op, *ip++);
        op += control + packed::kRunBias;
        return kNextToken;
    }
    if (control >= packed::kKindLongLiteral) {
        --ip;
        return kExactPath;
    }
    const uint32_t count = control & packed::kValueMask;
    move_pieces(op, ip, count);
    op += count;
    ip += count;
    if (ip >= ip_fast || op >= op_fast || *ip < packed::kKindCopy) return kNextToken;
    return *ip++;
}

}  // namespace crw::decoder_pieces
