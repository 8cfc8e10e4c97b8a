// The token loops of the piecewise decoder: the validation walk's lanes and
// checked walks, and the decoding loop, which run once per token of the
// payload (an installer built for size compiles this file for speed). The
// set-up, and the joining of the walk's pieces, are in stream_decoder.cpp.
#include "codec/stream_decoder.h"

#include <cstring>

#include "codec/decoder.h"
#include "codec/decoder_pieces.h"
#include "codec/stream_decoder_rules.h"
#include "codec/stream_decoder_walk.h"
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

namespace stream_walk {
#if CRW_WALK_IN_LANES
namespace {

// A lane walks one piece at a time.
struct Lane {
    uint32_t at;
    uint32_t stop;
    uint32_t produced;
    uint32_t farthest;  // with kUnsoundCopy
};

// A long literal or an escaped copy: rare, so apart from the lanes' loop.
__attribute__((noinline)) void step_long_form(const uint8_t* stream, Lane& lane) {
    const uint8_t control = stream[lane.at];
    uint32_t count = 0, distance = 0;
    if (control < kKindCopy) {
        count = (control & kValueMask) + stream[lane.at + 1] * static_cast<uint32_t>(kLongLiteralUnit);
        lane.at += 2 + count;  // at most 2^31 + 16385: no wrap-around
    } else {
        const uint8_t* ip = stream + lane.at + 1;
        stream_rules::read_copy_operands_unchecked(ip, control, count, distance);
        lane.at = static_cast<uint32_t>(ip - stream);
        if (count > distance) distance |= kUnsoundCopy;
    }
    if (distance > lane.farthest) lane.farthest = distance;
    lane.produced += count;
}

// One token of a lane's piece, without a branch on a short token's kind:
// a token that is not a copy has a distance of 0.
inline void step_lane(const uint8_t* stream, const TokenShapes& shapes, Lane& lane) {
    const uint32_t at = lane.at;
    const TokenShape& shape = shapes.of[stream[at]];
    if (shape.flags & kLongForm) {
        step_long_form(stream, lane);
        return;
    }
    uint32_t distance = (load_u32(stream + at + 1) & shape.distance_mask) + (shape.flags & kDistanceBias);
    // A copy longer than its distance sets the top bit, which no distance has.
    distance |= (distance - shape.copy_count) & kUnsoundCopy;
    lane.farthest = distance > lane.farthest ? distance : lane.farthest;
    lane.produced += shape.count;
    lane.at = at + shape.step;
}

// Between two checks of the lanes' output against the declared length: few
// enough tokens that a 32-bit count cannot wrap around in between.
constexpr int kStepsBetweenChecks = 256;

Lane lane_for(const Piece& piece) { return Lane{piece.start, piece.stop, 0, 0}; }

void save(const Lane& lane, Piece& piece) {
    piece.end = lane.at;
    piece.produced = lane.produced;
    piece.farthest = lane.farthest;
}

// One lane alone, for at most `steps` tokens. False when its output passes
// `declared`.
__attribute__((noinline)) bool walk_lane(const uint8_t* stream, const TokenShapes& shapes, Lane& lane,
                                         uint32_t declared, int steps) {
    for (int i = 1; i <= steps && lane.at < lane.stop; ++i) {
        step_lane(stream, shapes, lane);
        if (i % kStepsBetweenChecks == 0 && lane.produced > declared) return false;
    }
    return lane.produced <= declared;
}

}  // namespace

uint32_t walk_into_step(const uint8_t* stream, const TokenShapes& shapes, uint32_t from, uint32_t limit,
                        int tokens) {
    Lane lane{from, limit, 0, 0};
    walk_lane(stream, shapes, lane, UINT32_MAX, tokens);
    return lane.at < limit ? lane.at : limit;
}

bool walk_pieces(const uint8_t* stream, const TokenShapes& shapes, Piece* pieces, int count, uint32_t declared) {
    // Three lanes: more gain nothing measurable, and their state stays in
    // registers. A lane that ends its piece takes the next one, until none
    // is left; the lanes still walking then end theirs one at a time.
    constexpr int kLanes = 3;
    Lane lanes[kLanes];
    int walking[kLanes];  // the piece of each lane, or -1
    for (int k = 0; k < kLanes; ++k) {
        walking[k] = k;
        lanes[k] = lane_for(pieces[k]);
    }
    int next = kLanes;
    while (next < count) {
        Lane a = lanes[0], b = lanes[1], c = lanes[2];
        for (int i = 0; i < kStepsBetweenChecks; ++i) {
            if ((a.at >= a.stop) | (b.at >= b.stop) | (c.at >= c.stop)) break;
            step_lane(stream, shapes, a);
            step_lane(stream, shapes, b);
            step_lane(stream, shapes, c);
        }
        lanes[0] = a;
        lanes[1] = b;
        lanes[2] = c;
        for (int k = 0; k < kLanes && next < count; ++k) {
            if (lanes[k].produced > declared) return false;
            if (lanes[k].at < lanes[k].stop) continue;
            save(lanes[k], pieces[walking[k]]);
            walking[k] = next;
            lanes[k] = lane_for(pieces[next++]);
        }
    }
    for (int k = 0; k < kLanes; ++k) {
        if (!walk_lane(stream, shapes, lanes[k], declared, INT32_MAX)) return false;
        save(lanes[k], pieces[walking[k]]);
    }
    return true;
}

#endif  // CRW_WALK_IN_LANES

bool walk_checked(const uint8_t* stream, uint32_t end, uint32_t& at_io, uint32_t stop, int64_t& produced_io,
                  uint32_t& farthest_io) {
    uint32_t at = at_io;
    int64_t produced = produced_io;
    uint32_t farthest = farthest_io;
    // A token cut by the end leaves the offset beyond it, which ends the
    // walk.
    while (at < stop) {
        const uint8_t control = stream[at++];
        if (control >= kKindCopy) {
            const uint8_t* ip = stream + at;
            uint32_t count = 0, distance = 0;
            if (!stream_rules::read_copy_operands(ip, stream + end, control, count, distance)) return false;
            at = static_cast<uint32_t>(ip - stream);
            if (!copy_is_sound(distance, count, produced)) return false;
            if (distance > farthest) farthest = distance;
            produced += count;
        } else {
            uint32_t count = control & kValueMask;
            if (control < kKindShortLiteral) {
                count += kRunBias;
                ++at;
            } else {
                if (control >= kKindLongLiteral) {
                    if (at == end) return false;
                    count += stream[at++] * static_cast<uint32_t>(kLongLiteralUnit);
                }
                at += count;  // at most 2^31 + 16383: no wrap-around
            }
            produced += count;
        }
    }
    at_io = at;
    produced_io = produced;
    farthest_io = farthest;
    return true;
}

}  // namespace stream_walk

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
                control = fast_short_token(control, ip, op, ip_fast, op_fast);
                if (control == kNextToken) continue;
                if (control == kExactPath) break;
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
            std::memset(op, *ip++, kRunFill);
        } else if (kind != kKindCopy) {
            if (kind == kKindLongLiteral) {
                if (ip == iend_) { ok = false; break; }
                count += *ip++ * static_cast<int64_t>(kLongLiteralUnit);
            }
            if (count > iend_ - ip || !fits_output(count, op - base, out_end)) { ok = false; break; }
            // The exact path's moves are rare or long: the library's.
            std::memcpy(op, ip, static_cast<size_t>(count));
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
                std::memcpy(op, op - distance, static_cast<size_t>(count));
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
