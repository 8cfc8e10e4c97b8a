// The ring that hands decoded bytes from the decoding thread to the file
// loop: every byte arrives once and in order, each read of up to the window
// is one block, and the producer never overwrites bytes not yet consumed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "archive/decoded_ring.h"

namespace crw::archive {
namespace {

uint8_t byte_at(int64_t offset) { return static_cast<uint8_t>((offset * 131) ^ (offset >> 9)); }

TEST(DecodedRing, ReadsAreOneBlockAcrossTheEnd) {
    DecodedRing ring(100, 30);
    std::vector<uint8_t> bytes(100);
    for (int i = 0; i < 100; ++i) bytes[i] = byte_at(i);
    ring.put(bytes.data(), 90);
    EXPECT_EQ(ring.room(), 10);
    ring.consume(80);
    EXPECT_EQ(ring.readable(), 10);
    // 20 more: 10 up to the end, 10 at the front and repeated past the end.
    ring.put(bytes.data() + 90, 10);
    std::vector<uint8_t> more(20);
    for (int i = 0; i < 20; ++i) more[i] = byte_at(100 + i);
    ring.put(more.data(), 20);
    ASSERT_EQ(ring.readable(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ring.data()[i], byte_at(80 + i)) << i;
    EXPECT_EQ(ring.room(), 60);
    // Consuming more than is readable steps over what is there only.
    ring.consume(1000);
    EXPECT_EQ(ring.consumed(), 120);
    EXPECT_EQ(ring.readable(), 0);
    EXPECT_EQ(ring.room(), 100);
}

TEST(DecodedRing, ABlockPastTheRepeatedBytesEndsAtThem) {
    // Held bytes that run further than the window past the end are read in
    // two blocks: the first stops where the repeated bytes stop.
    DecodedRing ring(100, 10);
    std::vector<uint8_t> bytes(200);
    for (int i = 0; i < 200; ++i) bytes[i] = byte_at(i);
    ring.put(bytes.data(), 95);
    ring.consume(95);
    ring.put(bytes.data() + 95, 60);
    EXPECT_EQ(ring.readable(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ring.data()[i], byte_at(95 + i)) << i;
    ring.consume(15);
    ASSERT_EQ(ring.readable(), 45);
    for (int i = 0; i < 45; ++i) EXPECT_EQ(ring.data()[i], byte_at(110 + i)) << i;
}

TEST(DecodedRing, APayloadThatFitsNeedsNoWindow) {
    DecodedRing ring(50, 0);
    std::vector<uint8_t> bytes(50);
    for (int i = 0; i < 50; ++i) bytes[i] = byte_at(i);
    ring.put(bytes.data(), 20);
    ring.consume(5);
    ring.put(bytes.data() + 20, 30);
    ASSERT_EQ(ring.readable(), 45);
    for (int i = 0; i < 45; ++i) EXPECT_EQ(ring.data()[i], byte_at(5 + i));
}

TEST(DecodedRing, TwoThreadsPassEveryByteInOrder) {
    // Odd piece sizes on both sides so that puts and reads meet the end of
    // the ring everywhere; the reader checks each block before consuming it.
    constexpr int64_t kTotal = 3 << 20;
    constexpr int64_t kWindow = 4096;
    DecodedRing ring(10007, kWindow);
    std::atomic<bool> damaged{false};
    std::thread producer([&] {
        std::vector<uint8_t> piece(3001);
        int64_t offset = 0, step = 0;
        while (offset < kTotal) {
            int64_t count = 1 + (step++ * 977) % 3001;
            if (count > kTotal - offset) count = kTotal - offset;
            while (ring.room() < count) std::this_thread::yield();
            for (int64_t i = 0; i < count; ++i) piece[i] = byte_at(offset + i);
            ring.put(piece.data(), count);
            offset += count;
        }
    });
    int64_t offset = 0, step = 0;
    while (offset < kTotal) {
        const int64_t want = 1 + (step++ * 613) % kWindow;
        const int64_t needed = want < kTotal - offset ? want : kTotal - offset;
        while (ring.readable() < needed) std::this_thread::yield();
        const uint8_t* block = ring.data();
        for (int64_t i = 0; i < needed; ++i)
            if (block[i] != byte_at(offset + i)) damaged = true;
        ring.consume(needed);
        offset += needed;
    }
    producer.join();
    EXPECT_FALSE(damaged.load());
    EXPECT_EQ(ring.consumed(), kTotal);
}

}  // namespace
}  // namespace crw::archive
