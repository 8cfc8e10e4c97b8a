#include <gtest/gtest.h>

#include "core/checksum.h"
#include "core/string.h"

using crw::archive_checksum;
using crw::kChecksumStart;

TEST(ArchiveChecksum, GroupsThenSignedTailThenLength) {
    const uint8_t bytes[] = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x05};
    // Two groups (1 + 2), three tail bytes read as signed (-1, -128, 5), plus the length 11.
    uint32_t expected = kChecksumStart + 1 + 2 - 1 - 128 + 5 + 11;
    EXPECT_EQ(archive_checksum(bytes, sizeof bytes), expected);
    EXPECT_EQ(archive_checksum(bytes, 0), kChecksumStart);
    EXPECT_EQ(archive_checksum(nullptr, 5), kChecksumStart);
    EXPECT_EQ(crw::String().checksum(), kChecksumStart) << "empty text: the start value";

    // Long input: the unrolled sum agrees with a plain one, wrapping modulo 2^32.
    std::vector<uint8_t> big(1003);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 37 + 200);
    uint32_t sum = kChecksumStart;
    size_t i = 0;
    for (; i + 4 <= big.size(); i += 4)
        sum += big[i] | big[i + 1] << 8 | big[i + 2] << 16 | static_cast<uint32_t>(big[i + 3]) << 24;
    for (; i < big.size(); ++i) sum += static_cast<uint32_t>(static_cast<int8_t>(big[i]));
    sum += 1003;
    EXPECT_EQ(archive_checksum(big.data(), 1003), sum);
}
