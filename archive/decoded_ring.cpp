#include "archive/decoded_ring.h"

#include <cstring>

#include "core/memory.h"

namespace crw::archive {

DecodedRing::DecodedRing(int64_t capacity, int64_t window)
    : capacity_(capacity > 0 && capacity <= INT32_MAX ? static_cast<uint32_t>(capacity) : 1),
      window_(window <= 0 ? 0 : window < capacity_ ? static_cast<uint32_t>(window) : capacity_) {
    buffer_ = static_cast<uint8_t*>(checked_malloc(static_cast<size_t>(capacity_ + window_)));
}

DecodedRing::~DecodedRing() { checked_free(buffer_); }

int64_t DecodedRing::room() const {
    const uint32_t taken = taken_.load(std::memory_order_acquire);
    return capacity_ - (put_.load(std::memory_order_relaxed) - taken);
}

// Bytes at ring offset `at` (below the capacity), not passing the end; those
// that land in the first `window` bytes are repeated after the end.
void DecodedRing::copy_in(uint32_t at, const uint8_t* bytes, uint32_t count) {
    std::memcpy(buffer_ + at, bytes, count);
    if (at < window_) std::memcpy(buffer_ + capacity_ + at, bytes, at + count <= window_ ? count : window_ - at);
}

void DecodedRing::put(const uint8_t* bytes, int64_t count) {
    if (count <= 0) return;
    const uint32_t put = put_.load(std::memory_order_relaxed);
    const uint32_t total = static_cast<uint32_t>(count);
    const uint32_t at = put % capacity_;
    const uint32_t first = total <= capacity_ - at ? total : capacity_ - at;
    copy_in(at, bytes, first);
    if (first < total) copy_in(0, bytes + first, total - first);
    // The bytes are in place before the reader can see the new count.
    put_.store(put + total, std::memory_order_release);
}

int64_t DecodedRing::readable() const {
    const uint32_t taken = taken_.load(std::memory_order_relaxed);
    const uint32_t held = put_.load(std::memory_order_acquire) - taken;
    const uint32_t in_one_block = capacity_ + window_ - taken % capacity_;
    return held < in_one_block ? held : in_one_block;
}

void DecodedRing::consume(int64_t count) {
    const int64_t most = readable();
    if (count > most) count = most;
    if (count <= 0) return;
    // The reader is done with the bytes before the producer may reuse them.
    taken_.store(taken_.load(std::memory_order_relaxed) + static_cast<uint32_t>(count),
                 std::memory_order_release);
}

}  // namespace crw::archive
