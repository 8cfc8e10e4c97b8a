#include "codec/stream_decoder.h"

#include <cstring>

#include "codec/decoder.h"
#include "codec/decoder_pieces.h"
#include "codec/packed_stream.h"
#include "core/byte_cursor.h"
#include "core/memory.h"

// The decoder's set-up and its buffer's bookkeeping, which run once per
// stream or per piece; the token loops that run once per token are in
// stream_decoder_loops.cpp.
namespace crw {

using namespace packed;
using namespace decoder_pieces;

namespace {

// The fast path moves short tokens in pieces that may run up to kSlack
// bytes past the token's end; later tokens overwrite those bytes.
constexpr int64_t kSlack = kRunFill;
// The most bytes one token produces (an escaped copy).
constexpr int64_t kMaxToken = kMaxCopy + 1;
// Room for decoding between two slides of the kept bytes to the front.
constexpr int64_t kRoom = StreamDecoder::kMaxWant;

}  // namespace

StreamDecoder::StreamDecoder(const uint8_t* stream, int64_t length, int64_t history) {
    if (!is_packed_stream(stream, length) || length < kHeaderSize) return;
    header_ok_ = true;
    declared_ = static_cast<int32_t>(load_u32(stream + 4));
    stream_ = stream;
    ip_ = stream + kHeaderSize;
    iend_ = stream + length;
    // No copy reaches farther back than the largest distance, than the
    // caller's bound or than the declared output; a stream that declares
    // less than it produces fails.
    history_ = history < kMaxDistance ? history : kMaxDistance;
    if (declared_ < history_) history_ = declared_;
    if (history_ < 0) history_ = 0;
    // Enough for the whole output when it is short; otherwise the history,
    // the room for decoding and one token, which slides as the output grows.
    const int64_t held = declared_ <= history_ + kRoom ? (declared_ > 0 ? declared_ : 0) : history_ + kRoom;
    const int64_t capacity = held + kMaxToken + kSlack;
    base_ = static_cast<uint8_t*>(checked_malloc(static_cast<size_t>(capacity)));
    end_ = base_ + capacity;
    op_ = base_;
    read_ = base_;
}

StreamDecoder::~StreamDecoder() { checked_free(base_); }

void StreamDecoder::restart() {
    if (!header_ok_) return;
    ip_ = stream_ + kHeaderSize;
    op_ = base_;
    read_ = base_;
    dropped_ = 0;
    damaged_ = false;
}

void StreamDecoder::consume(int64_t count) {
    if (count > available()) count = available();
    if (count > 0) read_ += count;
}

// Moves the bytes still needed (the unread ones and the history behind the
// output) to the front of the buffer.
void StreamDecoder::slide() {
    const int64_t behind_output = (op_ - base_) - history_;
    const int64_t unread = read_ - base_;
    const int64_t shift = behind_output < unread ? behind_output : unread;
    if (shift <= 0) return;
    std::memmove(base_, base_ + shift, static_cast<size_t>((op_ - base_) - shift));
    op_ -= shift;
    read_ -= shift;
    dropped_ += shift;
}

bool StreamDecoder::fill(int64_t want) {
    if (!header_ok_ || damaged_) return false;
    if (want > kMaxWant) want = kMaxWant;
    while (available() < want && ip_ < iend_) {
        const int64_t more = want - available();
        if (end_ - op_ < more + kMaxToken + kSlack) slide();
        const uint8_t* target = end_ - op_ < more ? end_ : op_ + more;
        if (!decode_until(target)) {
            damaged_ = true;
            return false;
        }
    }
    if (ip_ == iend_ && produced() != declared_) {
        damaged_ = true;
        return false;
    }
    return true;
}

}  // namespace crw
