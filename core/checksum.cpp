#include "core/checksum.h"

#include <cstring>

namespace crw {

uint32_t archive_checksum(const uint8_t* bytes, int64_t length) {
    if (!bytes || length < 1) return kChecksumStart;
    uint32_t sum = kChecksumStart;
    int64_t groups = length / 4;
    const uint8_t* p = bytes;
    // Four independent sums let the compiler vectorise the hot loop; the
    // total is the same modulo 2^32.
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int64_t g = 0;
    for (; g + 4 <= groups; g += 4, p += 16) {
        uint32_t w[4];
        std::memcpy(w, p, 16);
        s0 += w[0];
        s1 += w[1];
        s2 += w[2];
        s3 += w[3];
    }
    for (; g < groups; ++g, p += 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        s0 += w;
    }
    sum += s0 + s1 + s2 + s3;
    for (int64_t i = 0; i < length % 4; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[i])));
    sum += static_cast<uint32_t>(length);
    return sum;
}

}  // namespace crw
