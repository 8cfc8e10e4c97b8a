#include "codec/stream_decoder.h"

#include <cstring>

#include "codec/decoder.h"
#include "codec/decoder_pieces.h"
#include "codec/packed_stream.h"
#include "codec/stream_decoder_walk.h"
#include "core/byte_cursor.h"
#include "core/memory.h"

// The decoder's set-up and its buffer's bookkeeping, which run once per
// stream or per piece, and the validation walk's set-up and joining of its
// pieces; the token loops that run once per token are in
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
// Room for decoding in front of the history.
constexpr int64_t kRoom = StreamDecoder::kMaxWant;

}  // namespace

#if CRW_WALK_IN_LANES
namespace stream_walk {

void describe_tokens(TokenShapes& shapes) {
    for (int control = 0; control < 256; ++control) {
        TokenShape& shape = shapes.of[control];
        shape = TokenShape{};
        const uint8_t value = control & kValueMask;
        if (control < kKindShortLiteral) {
            shape.step = 2;
            shape.count = value + kRunBias;
        } else if (control < kKindLongLiteral) {
            shape.step = 1 + value;
            shape.count = value;
        } else if (control < kKindCopy || (control & kCopyLengthMask) == 0) {
            shape.flags = kLongForm;
        } else {
            const bool wide = (control & kCopyWide) != 0;
            shape.step = wide ? 4 : 3;
            shape.count = (control & kCopyLengthMask) + kCopyBias;
            shape.copy_count = shape.count;
            shape.flags = kDistanceBias;
            shape.distance_mask = wide ? 0xFFFFFF : 0xFFFF;
        }
    }
}

}  // namespace stream_walk

namespace {

using namespace stream_walk;

// Pieces of the walk: enough for the lanes to stay busy to the end, each
// long enough that its start-up walk costs little.
constexpr int kMaxPieces = 64;
constexpr uint32_t kMinPieceLength = 64 * 1024;
// Steps of a start-up walk: far more than a walk from a guessed offset
// needs to fall into step where the tokens are short; where they are long
// literals it may not, and the join walks that piece again.
constexpr int kStartUpSteps = 4096;

// Joins the walked pieces in order from the first token; a piece whose
// start the tokens before it do not reach, or whose farthest copy might
// reach before the output's start, is walked again with every check. Each
// piece produces at most the declared length, which the output so far does
// not pass either, so their sum stays within 32 bits.
bool join_pieces(const uint8_t* stream, uint32_t end, const Piece* pieces, int count, uint32_t& at,
                 int64_t& produced, uint32_t& farthest, uint32_t declared) {
    for (int i = 0; i < count; ++i) {
        const Piece& piece = pieces[i];
        uint32_t so_far = static_cast<uint32_t>(produced);
        if (at == piece.start && piece.farthest <= so_far) {
            at = piece.end;
            so_far += piece.produced;
            produced = so_far;
            if (piece.farthest > farthest) farthest = piece.farthest;
        } else if (at < piece.stop && !walk_checked(stream, end, at, piece.stop, produced, farthest)) {
            return false;
        }
        if (produced > declared) return false;
    }
    return true;
}

}  // namespace

#endif  // CRW_WALK_IN_LANES

StreamValidation validate_packed_stream(const uint8_t* stream, int64_t length) {
    StreamValidation result;
    // A stream longer than a signed 32-bit length cannot be a payload; the
    // walk then keeps its offsets in 32 bits.
    if (!is_packed_stream(stream, length) || length < kHeaderSize || length > INT32_MAX) return result;
    const int64_t declared = static_cast<int32_t>(load_u32(stream + 4));
    result.declared = declared;
    if (declared < 0) return result;
    const uint32_t end = static_cast<uint32_t>(length);
    uint32_t at = kHeaderSize;
    int64_t produced = 0;
    uint32_t farthest = 0;
#if CRW_WALK_IN_LANES
    const uint32_t fast_end = end > kHeaderSize + stream_walk::kOperandReach ? end - stream_walk::kOperandReach : kHeaderSize;
    const uint32_t body = fast_end - kHeaderSize;
    const int count = body / kMinPieceLength < kMaxPieces ? static_cast<int>(body / kMinPieceLength) : kMaxPieces;
    if (count >= 3) {
        TokenShapes shapes;
        describe_tokens(shapes);
        Piece pieces[kMaxPieces];
        const uint32_t length_of_piece = body / static_cast<uint32_t>(count);
        pieces[0].start = kHeaderSize;
        for (int i = 1; i < count; ++i) {
            const uint32_t guess = kHeaderSize + static_cast<uint32_t>(i) * length_of_piece;
            const uint32_t start = walk_into_step(stream, shapes, guess, fast_end, kStartUpSteps);
            pieces[i].start = start > pieces[i - 1].start ? start : pieces[i - 1].start;
            pieces[i - 1].stop = pieces[i].start;
        }
        pieces[count - 1].stop = fast_end;
        if (!walk_pieces(stream, shapes, pieces, count, static_cast<uint32_t>(declared)) ||
            !join_pieces(stream, end, pieces, count, at, produced, farthest, static_cast<uint32_t>(declared)))
            return result;
    }
#endif
    // The rest (all of a short stream, and of any on a 32-bit target), every
    // token checked.
    if (!stream_walk::walk_checked(stream, end, at, end, produced, farthest)) return result;
    result.sound = at == end && produced == declared;
    result.farthest_distance = farthest;
    return result;
}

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
    // the room for decoding and one token, used as two segments (see
    // wrap()). An earlier segment's bytes count as kept only from kSlack
    // past the output's end, where no piece of a token has written: one more
    // kSlack keeps the whole history.
    whole_ = declared_ <= history_ + kRoom;
    const int64_t held = whole_ ? (declared_ > 0 ? declared_ : 0) : history_ + kRoom + kSlack;
    const int64_t capacity = held + kMaxToken + kSlack;
    base_ = static_cast<uint8_t*>(checked_malloc(static_cast<size_t>(capacity)));
    end_ = base_ + capacity;
    op_ = base_;
    read_ = base_;
    earlier_end_ = base_;
}

StreamDecoder::~StreamDecoder() { checked_free(base_); }

void StreamDecoder::restart() {
    if (!header_ok_) return;
    ip_ = stream_ + kHeaderSize;
    op_ = base_;
    read_ = base_;
    earlier_end_ = base_;
    dropped_ = 0;
    damaged_ = false;
}

void StreamDecoder::consume(int64_t count) {
    if (count > available()) count = available();
    if (count > 0) read_ += count;
}

// Starts a new segment at the buffer's front with the unread bytes; the
// segment just finished stays where it is as the earlier one, up to the
// unread bytes, which the new one carries on from. It holds at least the
// history, so nothing older is needed.
void StreamDecoder::wrap() {
    const int64_t unread = op_ - read_;
    std::memmove(base_, read_, static_cast<size_t>(unread));
    earlier_end_ = read_;
    dropped_ += read_ - base_;
    read_ = base_;
    op_ = base_ + unread;
}

// A copy whose source begins before the current segment, in the earlier
// one, and may run on into the current one. The earlier segment's bytes
// within kSlack of the output's end may have been overwritten by pieces of
// tokens; a source there, or before the output's start, is no longer kept.
// The bytes are moved exactly: this path is rare.
bool StreamDecoder::copy_from_earlier(uint8_t* op, int64_t distance, int64_t count) const {
    const int64_t at = op - base_;
    const int64_t earlier = earlier_end_ - base_;
    const int64_t from = at - distance + earlier;  // offset of the source in the buffer
    if (count > distance || distance <= at || from < at + kSlack) return false;
    const int64_t first = earlier - from < count ? earlier - from : count;
    std::memmove(op, base_ + from, static_cast<size_t>(first));
    std::memcpy(op + first, base_, static_cast<size_t>(count - first));
    return true;
}

bool StreamDecoder::fill(int64_t want) {
    if (!header_ok_ || damaged_) return false;
    if (want > kMaxWant) want = kMaxWant;
    while (available() < want && ip_ < iend_) {
        const int64_t more = want - available();
        if (!whole_ && end_ - op_ < more + kMaxToken + kSlack) wrap();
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
