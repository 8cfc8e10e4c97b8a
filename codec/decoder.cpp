#include "codec/decoder.h"

#include <cstring>

#include "codec/packed_stream.h"
#include "core/byte_cursor.h"
#include "core/memory.h"

namespace crw {
namespace {

using namespace packed;

// Short tokens are copied in whole 16-byte pieces when both sides have room
// for the overshoot: fewer branches than an exact memcpy of a few bytes.
constexpr int64_t kPiece = 16;
constexpr int64_t kShortToken = 64;

// Runs are filled in pieces too; the longest takes five.
constexpr int64_t kLongestRunInPieces = 80;
// Room that lets the fast path skip its checks: a control byte with the
// longest short literal read in pieces, and the longest run written in them.
constexpr int64_t kFastInput = 1 + kShortToken;
constexpr int64_t kFastOutput = kLongestRunInPieces;

inline void fill_pieces(uint8_t* to, uint8_t b, int64_t count) {
    for (int64_t done = 0; done < count; done += kPiece) std::memset(to + done, b, kPiece);
}

// An exact copy of 3 to 16 bytes whose source ends before its destination:
// two moves that overlap in the middle.
inline void copy_small(uint8_t* to, const uint8_t* from, int64_t count) {
    if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (int64_t i = 0; i < count; ++i) to[i] = from[i];
    }
}

inline void copy_pieces(uint8_t* to, const uint8_t* from, int64_t count) {
    for (int64_t done = 0; done < count; done += kPiece) std::memcpy(to + done, from + done, kPiece);
}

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

    // Makes room for `count` more bytes (and the terminating zero) and
    // returns where they go; null when the output would pass the String
    // limit.
    uint8_t* claim(int64_t count) {
        if (count > capacity_ - 1 - size_ && !grow_to(size_ + count + 1)) return nullptr;
        uint8_t* at = base_ + size_;
        size_ += count;
        return at;
    }
    int64_t size() const { return size_; }
    uint8_t* base() { return base_; }
    uint8_t* end() { return base_ + size_; }
    // Bytes that may be written past the end without growing.
    int64_t room() const { return capacity_ - 1 - size_; }
    void advance(int64_t count) { size_ += count; }
    String finish() {
        String text;
        if (size_ > 0) {
            text.adopt(reinterpret_cast<char*>(base_), static_cast<int32_t>(size_),
                       static_cast<int32_t>(capacity_));
            base_ = nullptr;
            // Cut back to the produced length, keeping the usual slack.
            text.set_length(static_cast<int32_t>(size_));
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
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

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
    while (ip < iend) {
        // Fast path: with a long literal's worth of stream and output left,
        // a run, a short literal or a short copy needs no further check of
        // either end.
        if (iend - ip >= kFastInput && out.room() >= kFastOutput &&
            (*ip & kKindMask) != kKindLongLiteral) {
            const uint8_t control = *ip++;
            const uint32_t v = control & kValueMask;
            if ((control & kKindMask) == kKindRun) {
                fill_pieces(out.end(), *ip++, v + kRunBias);
                out.advance(v + kRunBias);
                continue;
            }
            if ((control & kKindMask) == kKindShortLiteral) {
                copy_pieces(out.end(), ip, v);
                out.advance(v);
                ip += v;
                continue;
            }
            uint32_t length_field = control & kCopyLengthMask;
            if (length_field == 0) {
                length_field = load_u16(ip);
                ip += 2;
            }
            int64_t distance = load_u16(ip) + static_cast<int64_t>(kDistanceBias);
            ip += 2;
            if (control & kCopyWide) distance += static_cast<int64_t>(*ip++) << 16;
            const int64_t count = static_cast<int64_t>(length_field) + kCopyBias;
            const int64_t source = out.size() - distance;
            if (source < 0 || count > distance) continue;  // outside the output: nothing
            if (count <= kShortToken) {
                if (distance >= kPiece) copy_pieces(out.end(), out.base() + source, count);
                else copy_small(out.end(), out.base() + source, count);
                out.advance(count);
            } else {
                uint8_t* to = out.claim(count);  // may move the buffer
                if (!to) return false;
                std::memcpy(to, out.base() + source, static_cast<size_t>(count));
            }
            continue;
        }

        const uint8_t control = *ip++;
        const uint32_t v = control & kValueMask;
        switch (control & kKindMask) {
            case kKindRun: {
                if (iend - ip < 1) return false;
                const uint8_t b = *ip++;
                if (out.room() >= kLongestRunInPieces) {
                    fill_pieces(out.end(), b, v + kRunBias);
                    out.advance(v + kRunBias);
                } else {
                    uint8_t* to = out.claim(v + kRunBias);
                    if (!to) return false;
                    std::memset(to, b, v + kRunBias);
                }
                break;
            }
            case kKindShortLiteral: {
                if (static_cast<uint32_t>(iend - ip) < v) return false;
                if (iend - ip >= kShortToken && out.room() >= kShortToken) {
                    copy_pieces(out.end(), ip, v);
                    out.advance(v);
                } else {
                    uint8_t* to = out.claim(v);
                    if (!to) return false;
                    std::memcpy(to, ip, v);
                }
                ip += v;
                break;
            }
            case kKindLongLiteral: {
                if (iend - ip < 1) return false;
                const uint32_t count = *ip++ * static_cast<uint32_t>(kLongLiteralUnit) + v;
                if (static_cast<uint32_t>(iend - ip) < count) return false;
                uint8_t* to = out.claim(count);
                if (!to) return false;
                std::memcpy(to, ip, count);
                ip += count;
                break;
            }
            default: {
                const bool wide = (control & kCopyWide) != 0;
                uint32_t length_field = control & kCopyLengthMask;
                const int64_t operand_bytes = (length_field == 0 ? 2 : 0) + 2 + (wide ? 1 : 0);
                if (iend - ip < operand_bytes) return false;
                if (length_field == 0) {
                    length_field = load_u16(ip);
                    ip += 2;
                }
                int64_t distance = load_u16(ip);
                ip += 2;
                if (wide) distance += static_cast<int64_t>(*ip++) << 16;
                const int64_t count = static_cast<int64_t>(length_field) + kCopyBias;
                const int64_t source = out.size() - (distance + kDistanceBias);
                // A source outside the output so far produces nothing.
                if (source < 0 || count > out.size() - source) break;
                const uint8_t* from = out.base() + source;
                if (count <= kShortToken && out.room() >= kShortToken) {
                    // A copy is never longer than its distance, so from a
                    // piece back on whole pieces cannot reach into it.
                    if (distance + kDistanceBias >= kPiece) copy_pieces(out.end(), from, count);
                    else copy_small(out.end(), from, count);
                    out.advance(count);
                } else {
                    uint8_t* to = out.claim(count);  // may move the buffer
                    if (!to) return false;
                    std::memcpy(to, out.base() + source, static_cast<size_t>(count));
                }
                break;
            }
        }
    }
    result = out.finish();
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
