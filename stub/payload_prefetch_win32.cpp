#include "stub/payload_prefetch.h"

#include "core/memory.h"

namespace crw::stub {
namespace {

using archive::PayloadStream;

// Bytes decoded ahead of the file loop at most: enough that the writes seldom
// wait for the decoder. A payload no longer than this is held whole and needs
// no repeated bytes after the ring's end.
constexpr int64_t kRingBytes = int64_t{8} << 20;

// The thread's stack: the walk and the decoder need little.
constexpr DWORD kThreadStack = 64 << 10;

HANDLE new_event(bool manual_reset) { return CreateEventA(nullptr, manual_reset, FALSE, nullptr); }

// One side's wait for `ready()`: it says that it waits, looks once more (the
// other side may have acted just before it said so), then sleeps until the
// other side, having seen the word after its own change, sets the event.
template <typename Ready>
void wait_until(Ready ready, std::atomic<bool>& waits, HANDLE event) {
    while (!ready()) {
        waits.store(true, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!ready()) WaitForSingleObject(event, INFINITE);
        waits.store(false, std::memory_order_relaxed);
    }
}

// The other side's part: after its change, wakes a side that said it waits.
void wake(std::atomic<bool>& waits, HANDLE event) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (waits.exchange(false, std::memory_order_relaxed)) SetEvent(event);
}

}  // namespace

PayloadPrefetch::PayloadPrefetch(const uint8_t* stored, int64_t length)
    : stored_(stored),
      length_(length),
      walked_(new_event(true)),
      go_(new_event(true)),
      bytes_ready_(new_event(false)),
      room_ready_(new_event(false)) {
    DWORD id = 0;
    if (walked_ && go_ && bytes_ready_ && room_ready_)
        thread_ = CreateThread(nullptr, kThreadStack, thread_main, this, 0, &id);
    if (!thread_) out_of_memory(kThreadStack);
}

DWORD WINAPI PayloadPrefetch::thread_main(void* self) {
    auto* prefetch = static_cast<PayloadPrefetch*>(self);
    prefetch->walk();
    SetEvent(prefetch->walked_);
    WaitForSingleObject(prefetch->go_, INFINITE);
    if (prefetch->decoder_) prefetch->decode();
    prefetch->ended_.store(true, std::memory_order_release);
    prefetch->wake_reader();
    return 0;
}

void PayloadPrefetch::walk() { validation_ = validate_packed_stream(stored_, length_); }

// Decodes into the ring as fast as the reader frees room, until the stream
// ends, proves damaged (the bytes before the damage stay readable) or the
// reader stops.
void PayloadPrefetch::decode() {
    while (!stopping_.load(std::memory_order_acquire) && decoder_->fill(StreamDecoder::kMaxWant)) {
        int64_t left = decoder_->available();
        if (left == 0) return;
        while (left > 0) {
            // A full ring is refilled only once a quarter of it is free: one
            // wake-up per many small files rather than one per file.
            if (ring_->room() == 0)
                wait_until([this] { return has_refill_room() || stopping_.load(std::memory_order_acquire); },
                           decoder_waits_, room_ready_);
            if (stopping_.load(std::memory_order_acquire)) return;
            const int64_t room = ring_->room();
            const int64_t count = left < room ? left : room;
            ring_->put(decoder_->data(), count);
            decoder_->consume(count);
            left -= count;
            wake_reader();
        }
    }
}

void PayloadPrefetch::wake_reader() { wake(reader_waits_, bytes_ready_); }

// The reader can always go on while the decoder waits for this much room:
// what the ring still holds is more than the most one fill asks for.
bool PayloadPrefetch::has_refill_room() const { return ring_->room() >= ring_->capacity() / 4; }

const StreamValidation& PayloadPrefetch::validation() {
    if (!walk_seen_) {
        WaitForSingleObject(walked_, INFINITE);
        walk_seen_ = true;
    }
    return validation_;
}

void PayloadPrefetch::start_decoding() {
    const StreamValidation& found = validation();
    if (found.sound && !decoder_) {
        decoder_ = new StreamDecoder(stored_, length_, found.farthest_distance);
        // A payload that fits the ring whole never wraps: no bytes repeated.
        ring_ = found.declared <= kRingBytes ? new archive::DecodedRing(found.declared, 0)
                                             : new archive::DecodedRing(kRingBytes, PayloadStream::kMaxWant);
    }
    SetEvent(go_);
}

bool PayloadPrefetch::fill(int64_t want) {
    if (!ring_) return false;
    if (stepped_over_ > 0) {
        ring_->consume(stepped_over_);
        stepped_over_ = 0;
        if (has_refill_room()) wake(decoder_waits_, room_ready_);
    }
    if (want > PayloadStream::kMaxWant) want = PayloadStream::kMaxWant;
    const int64_t left = validation_.declared - ring_->consumed();
    const int64_t needed = want < left ? want : left;
    // The last bytes are put before the thread says it has ended.
    wait_until([&] { return ring_->readable() >= needed || ended_.load(std::memory_order_acquire); },
               reader_waits_, bytes_ready_);
    return ring_->readable() >= needed;
}

void PayloadPrefetch::consume(int64_t count) {
    if (count > available()) count = available();
    if (count > 0) stepped_over_ += count;
}

void PayloadPrefetch::stop() {
    stopping_.store(true, std::memory_order_release);
    SetEvent(go_);
    wake(decoder_waits_, room_ready_);
    WaitForSingleObject(thread_, INFINITE);
}

}  // namespace crw::stub
