// A packed payload checked and decoded by a second thread while this one
// shows the dialogues and writes the files.
//
// The validation walk starts as soon as the stored bytes are known (for a
// payload held whole by the running image, right after the archive opens),
// so it overlaps the dialogues. Decoding waits until the caller has seen the
// walk's result and asks for it: no byte is decoded, let alone written, from
// a stream that has not proved sound. The decoded bytes pass through a ring
// of fixed size that the file loop reads; the decoder and the ring are
// allocated by the calling thread, the second thread allocates nothing.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "archive/decoded_ring.h"
#include "archive/payload_stream.h"
#include "codec/stream_decoder.h"

namespace crw::stub {

class PayloadPrefetch : public archive::DecodedSource {
public:
    // Starts the walk over the packed stream `stored` (`length` bytes), which
    // must stay in place until stop() has returned. A thread that cannot be
    // started (no memory for its stack) ends the process as memory running
    // out does.
    PayloadPrefetch(const uint8_t* stored, int64_t length);
    // Lives until the process ends: its thread may wait for room in the ring
    // until then.
    ~PayloadPrefetch() override = default;
    PayloadPrefetch(const PayloadPrefetch&) = delete;
    PayloadPrefetch& operator=(const PayloadPrefetch&) = delete;

    // Whether this object walks exactly these stored bytes.
    bool covers(const uint8_t* stored, int64_t length) const {
        return stored == stored_ && length == length_;
    }
    // The walk's result; waits for the walk to end.
    const StreamValidation& validation();
    // Starts decoding a sound stream, keeping the history the walk found.
    void start_decoding();
    // Ends the thread, wherever it is, and waits for it: the stored bytes
    // may then go.
    void stop();

    // As a stream decoder's: consumed bytes stay where they are until the
    // next fill, which gives their room back to the decoding thread.
    bool fill(int64_t want) override;
    const uint8_t* data() const override { return ring_ ? ring_->data() + stepped_over_ : nullptr; }
    int64_t available() const override { return ring_ ? ring_->readable() - stepped_over_ : 0; }
    void consume(int64_t count) override;
    int64_t position() const override { return ring_ ? ring_->consumed() + stepped_over_ : 0; }

private:
    static DWORD WINAPI thread_main(void* self);
    void walk();
    void decode();
    void wake_reader();
    bool has_refill_room() const;

    const uint8_t* stored_;
    int64_t length_;
    StreamValidation validation_;
    StreamDecoder* decoder_ = nullptr;
    archive::DecodedRing* ring_ = nullptr;
    HANDLE thread_ = nullptr;
    HANDLE walked_ = nullptr;       // set once the walk has ended
    HANDLE go_ = nullptr;           // set once the caller asks for decoding
    // Auto-reset events, each set only when its side said it waits (a call
    // into the system per piece would cost more than the piece, under Wine).
    HANDLE bytes_ready_ = nullptr;  // bytes were put, or decoding ended
    HANDLE room_ready_ = nullptr;   // bytes were consumed, or the reader stops
    std::atomic<bool> reader_waits_{false};
    std::atomic<bool> decoder_waits_{false};
    int64_t stepped_over_ = 0;  // consumed, still held until the next fill
    bool walk_seen_ = false;
    std::atomic<bool> ended_{false};     // the thread puts no more bytes
    std::atomic<bool> stopping_{false};  // the reader wants no more bytes
};

}  // namespace crw::stub
