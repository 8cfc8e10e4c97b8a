/*
 * Presents bytes in memory, a packed stream or another producer's output as one forward cursor.
 * Callers repeat fill, data and consume; skip_to and drain run that same loop. The accessors test
 * source_ before packed_, because a source-backed stream also has packed_ false.
 */
#include "archive/payload_stream.h"

namespace crw::archive {

PayloadStream::PayloadStream(const uint8_t* stored, int64_t length, bool packed, int64_t history)
    : packed_(packed), decoder_(packed ? stored : nullptr, packed ? length : 0, history) {
    // Null or empty plain input leaves the length at zero, so the payload ends at once.
    if (!packed && stored && length > 0) {
        plain_ = stored;
        plain_length_ = length;
    }
}

PayloadStream::PayloadStream(DecodedSource& source, int64_t length)
    : packed_(false), decoder_(nullptr, 0), source_(&source), source_length_(length) {}

void PayloadStream::restart() {
    if (packed_) decoder_.restart();
    plain_position_ = 0;
}

bool PayloadStream::fill(int64_t want) {
    if (source_) return source_->fill(want);
    return packed_ ? decoder_.fill(want) : true;
}

const uint8_t* PayloadStream::data() const {
    if (source_) return source_->data();
    return packed_ ? decoder_.data() : plain_ + plain_position_;
}

int64_t PayloadStream::available() const {
    if (source_) return source_->available();
    return packed_ ? decoder_.available() : plain_length_ - plain_position_;
}

void PayloadStream::consume(int64_t count) {
    if (source_) {
        source_->consume(count);
    } else if (packed_) {
        decoder_.consume(count);
    } else if (count > 0) {
        // Clamping keeps the position within the length, so available() cannot turn negative.
        plain_position_ += count < available() ? count : available();
    }
}

int64_t PayloadStream::position() const {
    if (source_) return source_->position();
    return packed_ ? decoder_.position() : plain_position_;
}

int64_t PayloadStream::length() const {
    if (source_) return source_length_;
    return packed_ ? decoder_.declared_length() : plain_length_;
}

bool PayloadStream::skip_to(int64_t offset) {
    // Skipping from 10 to 25 in a plain 20-byte payload consumes 10, then finds nothing available
    // and returns false instead of looping forever.
    while (position() < offset) {
        const int64_t left = offset - position();
        if (!fill(left < kMaxWant ? left : kMaxWant) || available() == 0) return false;
        consume(left < available() ? left : available());
    }
    // An offset already passed fails here, since the loop never steps back.
    return position() == offset;
}

bool PayloadStream::drain() {
    for (;;) {
        if (!fill(kMaxWant)) return false;
        // Nothing available after a successful fill means the end.
        if (available() == 0) return packed_ ? decoder_.finished() : position() == length();
        consume(available());
    }
}

}  // namespace crw::archive
