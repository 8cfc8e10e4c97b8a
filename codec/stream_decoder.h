// A packed stream decoded piece by piece into one bounded, reused buffer.
//
// The whole-buffer decoder needs memory for the whole output; an installer
// that writes each piece out as soon as it is decoded needs only the bytes
// the next copies may reach back to (at most the farthest copy distance,
// 16 MB + 4) plus the piece being handed out. Fresh memory is costly to
// touch, so the buffer is sized once and reused.
//
// This decoder is strict: a stream that the encoder could not have written
// (a token cut by the stream's end, a copy reaching before the output's start
// or into its own output, more or fewer bytes than the header declares) is a
// failed decode, wherever it shows.
#pragma once
#include <cstdint>

#include "codec/packed_stream.h"

namespace crw {

// What a validation pass found in a packed stream.
struct StreamValidation {
    bool sound = false;
    int64_t declared = 0;           // the unpacked length in the header
    int64_t farthest_distance = 0;  // the longest distance any copy reaches back
};

// Walks every token of a packed stream without producing any output and
// holds it to the rules the decoder below holds it to: a whole header, every
// token complete, every copy inside the output so far and not into its own
// output, and the tokens' total equal to the header's length. A sound stream
// then decodes without damage; the pass is much cheaper than decoding.
StreamValidation validate_packed_stream(const uint8_t* stream, int64_t length);

class StreamDecoder {
public:
    // The most bytes one fill() may ask for.
    static constexpr int64_t kMaxWant = int64_t{4} << 20;

    // History kept for a stream whose farthest copy is not known.
    static constexpr int64_t kWholeHistory = packed::kMaxDistance;

    // `stream` is the whole packed stream (header and tokens); it stays the
    // caller's and must outlive the decoder. `history` is the farthest any
    // copy reaches back (found by a validation pass); the buffer keeps that
    // much behind the output, so a smaller one touches less fresh memory. A
    // copy beyond the kept bytes is damage, never a read outside the buffer.
    StreamDecoder(const uint8_t* stream, int64_t length, int64_t history = kWholeHistory);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // False when the bytes do not begin like a packed stream with a whole
    // header; such a decoder produces nothing.
    bool has_header() const { return header_ok_; }
    // The unpacked length in the header (0 without a header).
    int64_t declared_length() const { return declared_; }

    // Starts again at the stream's first token, keeping the buffer: a second
    // pass over the stream touches no fresh memory.
    void restart();

    // Decodes until at least min(want, what the stream has left) bytes are
    // available at data() (`want` at most kMaxWant). False on damage; the
    // bytes available before the damage stay readable, and every later
    // fill fails too.
    bool fill(int64_t want);
    const uint8_t* data() const { return read_; }
    int64_t available() const { return op_ - read_; }
    // Steps over `count` available bytes (at most available()).
    void consume(int64_t count);
    // Bytes handed out so far (consumed).
    int64_t position() const { return dropped_ + (read_ - base_); }
    // Every token is decoded and the output has the declared length.
    bool finished() const { return !damaged_ && ip_ == iend_ && produced() == declared_; }

private:
    int64_t produced() const { return dropped_ + (op_ - base_); }
    bool decode_until(const uint8_t* target);
    void wrap();
    bool copy_from_earlier(uint8_t* op, int64_t distance, int64_t count) const;

    const uint8_t* stream_ = nullptr;
    const uint8_t* ip_ = nullptr;
    const uint8_t* iend_ = nullptr;
    bool header_ok_ = false;
    bool damaged_ = false;
    int64_t declared_ = 0;
    int64_t history_ = 0;  // bytes kept behind the output for copies
    // The buffer holds the output in up to two segments: the current one,
    // from base_ to op_, and behind it the end of the one before, from
    // earlier_end_ back to the bytes the current one has not yet reached.
    // When the current segment meets the buffer's end, decoding goes on at
    // the front, and the segment just finished keeps the history in place.
    uint8_t* base_ = nullptr;
    uint8_t* end_ = nullptr;      // end of the buffer
    uint8_t* op_ = nullptr;       // end of the decoded bytes
    const uint8_t* read_ = nullptr;
    const uint8_t* earlier_end_ = nullptr;  // end of the earlier segment (base_ when none)
    bool whole_ = false;   // the buffer holds the whole declared output
    int64_t dropped_ = 0;  // output bytes before base_
};

}  // namespace crw
