// The decoded payload read front to back in pieces: a packed payload through
// the bounded stream decoder (or from a source that decodes it elsewhere), a
// plain one straight from its stored bytes. Nothing holds the whole decoded
// payload.
#pragma once
#include <cstdint>

#include "codec/stream_decoder.h"

namespace crw::archive {

// Decoded payload bytes that another party produces front to back (the
// installer decodes on a second thread while it writes files).
class DecodedSource {
public:
    virtual ~DecodedSource() = default;
    // As PayloadStream::fill; may wait for the producer.
    virtual bool fill(int64_t want) = 0;
    virtual const uint8_t* data() const = 0;
    virtual int64_t available() const = 0;
    virtual void consume(int64_t count) = 0;
    // Offset in the decoded payload of data().
    virtual int64_t position() const = 0;
};

class PayloadStream {
public:
    // The most bytes one fill() makes available at once.
    static constexpr int64_t kMaxWant = StreamDecoder::kMaxWant;

    // `stored` (the payload as stored, `length` bytes) stays the caller's
    // and must outlive the stream; `packed` says whether it is a packed
    // stream (flag 0x20).
    // `history` is the farthest a packed payload's copies reach back, when a
    // validation pass has found it: the decoder then keeps only that much.
    PayloadStream(const uint8_t* stored, int64_t length, bool packed,
                  int64_t history = StreamDecoder::kWholeHistory);
    // The decoded payload of `length` bytes from `source`, which stays the
    // caller's and must outlive the stream. Such a stream only goes forward.
    PayloadStream(DecodedSource& source, int64_t length);

    // Back to the payload's first byte, keeping the decoder's buffer (not for
    // a stream read from a source).
    void restart();

    // At least min(want, what is left) bytes available at data(); `want`
    // at most kMaxWant. False when a packed payload is damaged (not a
    // packed stream, a bad token, a length that differs from its header).
    bool fill(int64_t want);
    const uint8_t* data() const;
    int64_t available() const;
    void consume(int64_t count);
    // Offset in the decoded payload of data().
    int64_t position() const;
    // The decoded payload's length (a packed one's declared length).
    int64_t length() const;
    // Steps forward to `offset` of the decoded payload; false on damage or
    // when the payload ends before it.
    bool skip_to(int64_t offset);
    // Reads to the end: true when the whole payload is intact (a packed one
    // produced exactly its declared length).
    bool drain();

private:
    bool packed_;
    StreamDecoder decoder_;
    DecodedSource* source_ = nullptr;
    int64_t source_length_ = 0;
    const uint8_t* plain_ = nullptr;  // an unpacked payload's stored bytes
    int64_t plain_length_ = 0;
    int64_t plain_position_ = 0;
};

}  // namespace crw::archive
