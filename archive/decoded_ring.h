// Decoded payload bytes handed from one producing thread to one reading
// thread through a fixed buffer, so that decoding and writing files overlap.
//
// The reader gets every block of up to `window` bytes in one piece: bytes
// put into the buffer's first `window` bytes are written once more after
// its end. Only two counters are shared, each written by one side; the ring
// itself never waits, so each side waits for the other as its platform
// allows.
#pragma once
#include <atomic>
#include <cstdint>

namespace crw::archive {

class DecodedRing {
public:
    // At most `capacity` bytes in flight; reads of up to `window` bytes
    // (at most `capacity`) are contiguous. A ring that will never hold more
    // than `capacity` bytes in all may have a window of 0.
    DecodedRing(int64_t capacity, int64_t window);
    ~DecodedRing();
    DecodedRing(const DecodedRing&) = delete;
    DecodedRing& operator=(const DecodedRing&) = delete;

    int64_t capacity() const { return capacity_; }

    // Producer side: the bytes put() may take now, and putting them (at
    // most room() bytes).
    int64_t room() const;
    void put(const uint8_t* bytes, int64_t count);

    // Reader side: the bytes put and not yet consumed that lie in one block
    // at data() (all of them, or at least `window`), and stepping over them.
    int64_t readable() const;
    const uint8_t* data() const { return buffer_ + taken_.load(std::memory_order_relaxed) % capacity_; }
    void consume(int64_t count);
    // Bytes consumed so far.
    int64_t consumed() const { return taken_.load(std::memory_order_relaxed); }

private:
    void copy_in(uint32_t at, const uint8_t* bytes, uint32_t count);

    // A payload's length fits 32 bits, and so do all sizes and counts here:
    // the counters stay lock-free and the arithmetic cheap on 32-bit machines.
    uint8_t* buffer_;
    uint32_t capacity_;
    uint32_t window_;
    // Bytes put and consumed since the start.
    std::atomic<uint32_t> put_{0};
    std::atomic<uint32_t> taken_{0};
};

}  // namespace crw::archive
