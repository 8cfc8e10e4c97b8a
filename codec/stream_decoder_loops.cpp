// The token loops of the piecewise decoder: the validation walk and the
// decoding loop, which run once per token of the payload (an installer built
// for size compiles this file for speed). The set-up is in
// stream_decoder.cpp.
#include "codec/stream_decoder.h"

#include <cstring>

#include "codec/decoder.h"
#include "codec/decoder_pieces.h"
#include "codec/stream_decoder_rules.h"
#include "codec/packed_stream.h"
#include "core/byte_cursor.h"

namespace crw {
namespace {

using namespace packed;
using namespace decoder_pieces;
using stream_rules::copy_is_sound;
using stream_rules::fits_output;


// Whether a 16-byte piece is one load and one store; without vector
// registers (the 32-bit stub's target) it is four of each, and a piece that
// is not needed costs more than the test that skips it.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool kPieceIsOneMove = true;
#else
constexpr bool kPieceIsOneMove = false;
#endif

// Any length in 16-byte pieces, writing and reading up to 15 bytes past
// the end: calls into the platform's memcpy cost more than the move itself
// for the lengths of most tokens. The source must end at least one piece
// before the destination starts, or lie in another buffer.
inline void move_long(uint8_t* to, const uint8_t* from, int64_t count) {
    for (int64_t i = 0; i < count; i += kPiece) std::memcpy(to + i, from + i, kPiece);
}

// A copy of `count` bytes from `distance` back (count <= distance), writing
// up to kPiece - 1 bytes past its end.
inline void copy_match(uint8_t* op, int64_t distance, int64_t count) {
    const uint8_t* from = op - distance;
    if (distance >= kPiece) {
        move_long(op, from, count);
    } else if (distance >= 8) {
        std::memcpy(op, from, 8);
        std::memcpy(op + 8, from + 8, 8);
    } else {
        std::memcpy(op, from, 4);
        std::memcpy(op + 4, from + 4, 4);
    }
}

// A copy of at most kShortToken bytes from `distance` back (count <=
// distance), in pieces that may run up to kPiece * 4 bytes past `op`.
inline void copy_short(uint8_t* op, int64_t distance, int64_t count) {
    const uint8_t* from = op - distance;
    if (distance >= kPiece) {
        // Most copies are at most two pieces long: where a piece is one
        // vector move both go without a test; a piece past the copy's end
        // rereads bytes already written, harmless junk.
        move<kPiece>(op, from);
        if (kPieceIsOneMove || count > kPiece) move<kPiece>(op + kPiece, from + kPiece);
        if (count > 2 * kPiece) {
            move<kPiece>(op + 2 * kPiece, from + 2 * kPiece);
            move<kPiece>(op + 3 * kPiece, from + 3 * kPiece);
        }
    } else if (distance >= 8) {
        move<8>(op, from);
        move<8>(op + 8, from + 8);
    } else {
        move<4>(op, from);
        move<4>(op + 4, from + 4);
    }
}

}  // namespace

StreamValidation validate_packed_stream(const uint8_t* stream, int64_t length) {
    StreamValidation result;
    // A stream longer than a signed 32-bit length cannot be a payload; the
    // walk then keeps its offsets in 32 bits.
    if (!is_packed_stream(stream, length) || length < kHeaderSize || length > INT32_MAX) return result;
    const int64_t declared = static_cast<int32_t>(load_u32(stream + 4));
    result.declared = declared;
    // A token cut by the end leaves the offset beyond it, which ends the
    // walk. The output may pass the declared length only until the end,
    // where the totals are compared: it grows with every token, so a token
    // that overshoots fails that comparison.
    const uint32_t end = static_cast<uint32_t>(length);
    uint32_t at = kHeaderSize;
    int64_t produced = 0;
    uint32_t farthest = 0;
    // Tokens that begin more than kCopyOperandReach bytes before the end have
    // every operand byte inside the stream (a literal's data is skipped, not
    // read), so they are walked without checking it.
    const uint32_t fast_end = end > kHeaderSize + stream_rules::kCopyOperandReach
                                  ? end - static_cast<uint32_t>(stream_rules::kCopyOperandReach)
                                  : kHeaderSize;
    while (at < fast_end) {
        const uint8_t control = stream[at];
        if (control >= kKindCopy) {
            const uint8_t* ip = stream + at + 1;
            uint32_t count = 0, distance = 0;
            stream_rules::read_copy_operands_unchecked(ip, control, count, distance);
            at = static_cast<uint32_t>(ip - stream);
            if (!copy_is_sound(distance, count, produced)) return result;
            if (distance > farthest) farthest = distance;
            produced += count;
        } else if (control >= kKindShortLiteral) {
            uint32_t count = control & kValueMask;
            if (control >= kKindLongLiteral) {
                count += stream[at + 1] * static_cast<uint32_t>(kLongLiteralUnit);
                ++at;
            }
            at += 1 + count;  // at most 2^31 + 16384: no wrap-around
            produced += count;
        } else {
            produced += control + kRunBias;
            at += 2;
        }
    }
    // The last tokens: every length checked against the end.
    while (at < end) {
        const uint8_t control = stream[at++];
        if (control >= kKindCopy) {
            const uint8_t* ip = stream + at;
            uint32_t count = 0, distance = 0;
            if (!stream_rules::read_copy_operands(ip, stream + length, control, count, distance))
                return result;
            at = static_cast<uint32_t>(ip - stream);
            if (!copy_is_sound(distance, count, produced)) return result;
            if (distance > farthest) farthest = distance;
            produced += count;
        } else {
            uint32_t count = control & kValueMask;
            if (control < kKindShortLiteral) {
                count += kRunBias;
                ++at;
            } else {
                if (control >= kKindLongLiteral) {
                    if (at == end) return result;
                    count += stream[at++] * static_cast<uint32_t>(kLongLiteralUnit);
                }
                at += count;  // at most 2^31 + 16383: no wrap-around
            }
            produced += count;
        }
    }
    result.sound = at == end && produced == declared;
    result.farthest_distance = farthest;
    return result;
}


// Decodes tokens until the output reaches `target` or the stream ends. The
// caller leaves room for one more token behind `target`, or the declared
// output fits the buffer whole.
bool StreamDecoder::decode_until(const uint8_t* target) {
    const uint8_t* ip = ip_;
    const uint8_t* const ip_fast = iend_ - ip > kFastInput ? iend_ - kFastInput : ip;
    uint8_t* op = op_;
    uint8_t* const base = base_;
    // Output offset (from base) where the declared output ends. The buffer
    // keeps every byte a sound copy may reach back to, so the bytes behind
    // `op` stand for the output so far in the copy rule.
    const int64_t out_end = declared_ - dropped_;
    // The fast path stops a run's fill before the declared end, so that no
    // run, short literal or copy of up to kShortToken bytes can pass it, and
    // only longer copies check it.
    const int64_t fast_room = out_end - kRunFill < target - base ? out_end - kRunFill : target - base;
    uint8_t* const op_fast = fast_room > op - base ? base + fast_room : op;
    bool ok = true;

    while (op < target) {
        // Fast path: away from the stream's end and the declared end, short
        // tokens check neither; every copy checks its source.
        while (ip < ip_fast && op < op_fast) {
            uint32_t control = *ip++;
            if (control < kKindCopy) {
                if (control < kKindShortLiteral) {
                    fill_run(op, *ip++);
                    op += control + kRunBias;
                    continue;
                }
                if (control >= kKindLongLiteral) {
                    --ip;  // a long literal takes the exact path
                    break;
                }
                const uint32_t count = control & kValueMask;
                move_pieces(op, ip, count);
                op += count;
                ip += count;
                // A literal is nearly always followed by a copy: taking it
                // here spares the guess at the next token's kind.
                if (ip >= ip_fast || op >= op_fast || *ip < kKindCopy) continue;
                control = *ip++;
            }
            uint32_t count32 = 0, distance32 = 0;
            stream_rules::read_copy_operands_unchecked(ip, static_cast<uint8_t>(control), count32, distance32);
            const int64_t count = count32, distance = distance32;
            if (!copy_is_sound(distance, count, op - base)) {
                // A source before the current segment: the earlier one.
                if (!fits_output(count, op - base, out_end) || !copy_from_earlier(op, distance, count)) {
                    ok = false;
                    break;
                }
            } else if (count <= kShortToken) {
                copy_short(op, distance, count);
            } else {
                if (!fits_output(count, op - base, out_end)) {
                    ok = false;
                    break;
                }
                move_long(op, op - distance, count);
            }
            op += count;
        }
        if (!ok || ip >= iend_ || op >= target) break;

        // Exact path: one token, every length checked against both ends.
        const uint8_t control = *ip++;
        const uint32_t kind = control & kKindMask;
        int64_t count = control & kValueMask;
        if (kind == kKindRun) {
            if (ip == iend_) { ok = false; break; }
            count += kRunBias;
            if (!fits_output(count, op - base, out_end)) { ok = false; break; }
            fill_run(op, *ip++);
        } else if (kind != kKindCopy) {
            if (kind == kKindLongLiteral) {
                if (ip == iend_) { ok = false; break; }
                count += *ip++ * static_cast<int64_t>(kLongLiteralUnit);
            }
            if (count > iend_ - ip || !fits_output(count, op - base, out_end)) { ok = false; break; }
            // Near the stream's end the literal is moved exactly.
            if (iend_ - ip - count >= kPiece) move_long(op, ip, count);
            else if (count > 0) std::memcpy(op, ip, static_cast<size_t>(count));
            ip += count;
        } else {
            uint32_t count32 = 0, distance32 = 0;
            if (!stream_rules::read_copy_operands(ip, iend_, control, count32, distance32)) {
                ok = false;
                break;
            }
            count = count32;
            const int64_t distance = distance32;
            if (!fits_output(count, op - base, out_end)) {
                ok = false;
                break;
            }
            if (copy_is_sound(distance, count, op - base)) {
                copy_match(op, distance, count);
            } else if (!copy_from_earlier(op, distance, count)) {
                ok = false;
                break;
            }
        }
        op += count;
        if (ip >= iend_) break;
    }
    ip_ = ip;
    op_ = op;
    return ok;
}

}  // namespace crw
