#include "core/quotient.h"

namespace crw {

int64_t quotient(int64_t dividend, int64_t divisor) {
    // Long division one bit at a time: the dividend's bits move into the
    // remainder from the top while the quotient's bits fill in from below.
    // Both values are below 2^63, so the doubled remainder fits 64 bits.
    uint64_t bits = static_cast<uint64_t>(dividend);
    const uint64_t d = static_cast<uint64_t>(divisor);
    uint64_t remainder = 0;
    for (int i = 0; i < 64; ++i) {
        remainder = remainder << 1 | bits >> 63;
        bits <<= 1;
        if (remainder >= d) {
            remainder -= d;
            bits |= 1;
        }
    }
    return static_cast<int64_t>(bits);
}

}  // namespace crw
