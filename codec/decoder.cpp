#include "codec/decoder.h"

#include <cstring>

#include "codec/decoder_pieces.h"
#include "codec/packed_stream.h"
#include "core/byte_cursor.h"
#include "core/memory.h"

namespace crw {
namespace {

using namespace packed;
using namespace decoder_pieces;

// Room that lets the fast path skip every check of the output's end: a
// run's fill.
constexpr int64_t kFastOutput = kRunFill;

// Whether a 16-byte piece is one load and one store; without vector
// registers (the 32-bit stub's target) it is four of each, and a piece that
// is not needed costs more than the test that skips it.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool kPieceIsOneMove = true;
#else
constexpr bool kPieceIsOneMove = false;
#endif

// Output under construction: a raw buffer sized from the header (plus the
// String slack) but never beyond what the stream's tokens can produce, grown
// by doubling only when the tokens produce more, and handed to a String at
// the end. Output past the String limit fails the decode.
class Output {
public:
    // `reservation` is at most the String limit (the caller checks).
    explicit Output(int64_t reservation) {
        if (reservation > 0) grow_to(reservation + String::kGrowthSlack);
    }
    ~Output() { checked_free(base_); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    uint8_t* begin() const { return base_; }
    // The end of the bytes that may be written: one byte stays for the
    // String's terminating zero.
    uint8_t* limit() const { return base_ ? base_ + capacity_ - 1 : nullptr; }

    // Makes room for `count` bytes at `at` (a position in the buffer) and
    // returns where `at` is afterwards, as the buffer may move; null when the
    // output would pass the String limit.
    uint8_t* make_room(uint8_t* at, int64_t count) {
        const int64_t size = at - base_;
        if (count <= capacity_ - 1 - size) return at;
        return grow_to(size + count + 1) ? base_ + size : nullptr;
    }

    String finish(const uint8_t* end) {
        String text;
        const int64_t size = end - base_;
        if (size > 0) {
            text.adopt(reinterpret_cast<char*>(base_), static_cast<int32_t>(size),
                       static_cast<int32_t>(capacity_));
            base_ = nullptr;
            // Cut back to the produced length, keeping the usual slack.
            text.set_length(static_cast<int32_t>(size));
        }
        return text;
    }

private:
    bool grow_to(int64_t needed) {
        constexpr int64_t kLargest = static_cast<int64_t>(String::kMaxLength) + 1;
        if (needed > kLargest) return false;
        int64_t capacity = capacity_ * 2;
        if (capacity < needed) capacity = needed;
        if (capacity > kLargest) capacity = kLargest;
        base_ = static_cast<uint8_t*>(checked_realloc(base_, static_cast<size_t>(capacity)));
        capacity_ = capacity;
        return true;
    }

    uint8_t* base_ = nullptr;
    int64_t capacity_ = 0;
};

// Where the fast path must stop so that `room` bytes stay before `end`.
template <class Byte>
Byte* fast_end(Byte* begin, Byte* end, int64_t room) {
    return end - begin > room ? end - room : begin;
}

// The most bytes that `token_bytes` bytes of tokens can produce: no token
// yields more per byte than a copy with an escaped length (5 bytes for up to
// kMaxCopy + 1 bytes).
int64_t most_output(int64_t token_bytes) {
    constexpr int64_t kEscapedCopyBytes = 5;
    return (token_bytes / kEscapedCopyBytes + 1) * (kMaxCopy + 1);
}

// Decodes the tokens of a whole stream. False when the stream is cut short.
bool decode(const uint8_t* stream, int64_t stream_length, String& result) {
    if (!is_packed_stream(stream, stream_length)) return false;
    if (stream_length < kHeaderSize) return false;
    const int32_t expected = static_cast<int32_t>(load_u32(stream + 4));
    // A length no String can hold is damage, like any other bad stream.
    if (expected > String::kMaxLength) return false;
    // The header only sizes the buffer; a damaged one must not reserve more
    // than the tokens could ever fill.
    const int64_t most = most_output(stream_length - kHeaderSize);
    Output out(expected < most ? expected : most);

    const uint8_t* ip = stream + kHeaderSize;
    const uint8_t* const iend = stream + stream_length;
    const uint8_t* const ip_fast = fast_end(ip, iend, kFastInput);
    // Kept in locals: stores through the output may alias the Output object.
    uint8_t* base = out.begin();
    uint8_t* op = base;
    uint8_t* op_fast = fast_end(base, out.limit(), kFastOutput);

    for (;;) {
        // Fast path: away from both ends no run, short literal or copy of up
        // to 64 bytes checks either end; longer copies check the output.
        while (ip < ip_fast && op < op_fast) {
            uint32_t control = *ip++;
            if (control < kKindCopy) {
                control = fast_short_token(control, ip, op, ip_fast, op_fast);
                if (control == kNextToken) continue;
                if (control == kExactPath) break;
            }
            uint32_t length_field = control & kCopyLengthMask;
            if (length_field == 0) {
                length_field = load_u16(ip);
                ip += 2;
            }
            // The distance field is 16 or, with the wide flag, 24 bits:
            // picked by arithmetic rather than a branch, as the flag
            // follows no pattern.
            const uint32_t wide = (control & kCopyWide) ? 1 : 0;
            const uint32_t distance = (load_u32(ip) & ((0x10000u << (8 * wide)) - 1)) + kDistanceBias;
            ip += 2 + wide;
            const uint32_t count = length_field + kCopyBias;
            // A source outside the output so far produces nothing.
            if (distance > static_cast<uint64_t>(op - base) || count > distance) continue;
            const uint8_t* from = op - distance;
            if (count <= kShortToken) {
                // The copy is never longer than its distance, so pieces
                // no longer than the distance never read what they write.
                if (distance >= kPiece) {
                    // Most copies are at most two pieces long: where a piece
                    // is one vector move both go without a test; a piece
                    // past the copy's end rereads bytes already written,
                    // harmless junk.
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
            } else {
                op = out.make_room(op, count);  // may move the buffer
                if (!op) return false;
                base = out.begin();
                op_fast = fast_end(base, out.limit(), kFastOutput);
                std::memcpy(op, op - distance, count);
            }
            op += count;
        }
        if (ip >= iend) break;

        // Exact path: one token, every length checked against both ends.
        const uint8_t control = *ip++;
        const uint32_t kind = control & kKindMask;
        int64_t count = control & kValueMask;
        const uint8_t* literal = nullptr;
        int64_t distance = 0;
        int fill = -1;
        if (kind == kKindRun) {
            if (ip == iend) return false;
            fill = *ip++;
            count += kRunBias;
        } else if (kind != kKindCopy) {
            if (kind == kKindLongLiteral) {
                if (ip == iend) return false;
                count += *ip++ * static_cast<int64_t>(kLongLiteralUnit);
            }
            if (count > iend - ip) return false;
            literal = ip;
            ip += count;
        } else {
            const bool wide = (control & kCopyWide) != 0;
            count = control & kCopyLengthMask;
            if (iend - ip < (count == 0 ? 2 : 0) + 2 + (wide ? 1 : 0)) return false;
            if (count == 0) {
                count = load_u16(ip);
                ip += 2;
            }
            count += kCopyBias;
            distance = load_u16(ip) + static_cast<int64_t>(kDistanceBias);
            ip += 2;
            if (wide) distance += static_cast<int64_t>(*ip++) << 16;
            // A source outside the output so far produces nothing.
            if (distance > op - base || count > distance) continue;
        }
        if (count == 0) continue;
        op = out.make_room(op, count);  // may move the buffer
        if (!op) return false;
        base = out.begin();
        op_fast = fast_end(base, out.limit(), kFastOutput);
        if (fill >= 0) std::memset(op, fill, static_cast<size_t>(count));
        else std::memcpy(op, literal ? literal : op - distance, static_cast<size_t>(count));
        op += count;
    }
    result = out.finish(op);
    return true;
}

}  // namespace

bool is_packed_stream(const uint8_t* bytes, int64_t length) {
    return bytes && length > 4 && load_u32(bytes) == kMagic;
}

bool decompress_buffer(char** data, int32_t* length) {
    if (!data || !*data || !length) return false;
    String result;
    if (!decode(reinterpret_cast<const uint8_t*>(*data), *length, result)) return false;
    *length = result.length();
    *data = result.release();
    return true;
}

bool decompress_string(String& text) {
    String result;
    if (!decode(text.bytes(), text.length(), result)) return false;
    text = std::move(result);
    return true;
}

}  // namespace crw
