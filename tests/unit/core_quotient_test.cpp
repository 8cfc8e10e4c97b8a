// The stub's 64-bit division routine against the plain operator, at the
// edges of every bit width the stub's divisions can reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/quotient.h"

namespace crw {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t k2To32 = int64_t{1} << 32;
constexpr int64_t k2To62 = int64_t{1} << 62;

// Non-negative values at the boundaries: small ones, powers of two and their
// neighbours, the edges of 32 bits, and the top of the signed range.
constexpr int64_t kEdges[] = {
    0, 1, 2, 3, 7, 10, 40, 100, 511, 512, 4095, 4096, 4097, 65535, 65536, 1000000007,
    (int64_t{1} << 31) - 1, int64_t{1} << 31, (int64_t{1} << 31) + 1,
    k2To32 - 2, k2To32 - 1, k2To32, k2To32 + 1, 3 * k2To32 + 12345,
    (int64_t{1} << 48) - 1, int64_t{1} << 48, k2To62 - 1, k2To62, k2To62 + 1,
    kMax - 2, kMax - 1, kMax};

TEST(Quotient, MatchesTheOperatorOnEveryPairOfEdgeValues) {
    for (const int64_t dividend : kEdges)
        for (const int64_t divisor : kEdges) {
            if (divisor < 1) continue;
            EXPECT_EQ(quotient(dividend, divisor), dividend / divisor) << dividend << " / " << divisor;
        }
}

// The divisions the stub makes, with their largest operands.
TEST(Quotient, GivesTheStubsPercentagesAndClusterRoundings) {
    struct Case {
        int64_t dividend;
        int64_t divisor;
        int64_t expected;
    };
    const Case cases[] = {
        {int64_t{40} * 0, 1, 0},
        {int64_t{40} * 2147483646, 2147483647, 39},
        {int64_t{30} * 2147483646, 2147483647, 29},
        {int64_t{30} * 1, 3, 10},
        {int64_t{2147483647} + 4095, 4096, 524288},
        {0 + 4095, 4096, 0},
        {1 + (k2To32 - 1) - 1, k2To32 - 1, 1},
        {2147483647 + kMax / 2 - 1, kMax / 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotient(c.dividend, c.divisor), c.expected) << c.dividend << " / " << c.divisor;
}

}  // namespace
}  // namespace crw
