#include <gtest/gtest.h>

#include "stub/version_compare.h"

using namespace crw::stub;

namespace {
int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }
}  // namespace

TEST(StubVersionCompare, TableOfVersionPairs) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of compare_versions(a, b)
    } cases[] = {
        {"1.2", "1.10", -1},       // numbers, not text
        {"1.10", "1.2", 1},
        {"1.2", "1.2.0", -1},      // the longer list is higher
        {"1.2.0", "1.2", 1},
        {"1.2", "1.2", 0},
        {"2.0a", "2.0b", -1},      // suffix letters decide equal numbers
        {"2.0b", "2.0a", 1},
        {"2.0", "2.0a", -1},       // no suffix counts as 0
        {"2.0a", "2.0", 1},
        {"4.0", "4.00.950", -1},   // the System file rule: 4.0 is not newer
        {"0000000004.0000000000", "0000000004.0000000000.0000000950", -1},
        {".5", "0.5", 0},          // a leading dot counts as 0
        {"..5", "0.5", 0},         // only the first dot before any number does
        {"v1.3", "1.3", 1},        // a letter anywhere is the suffix
        {"1.3 beta", "1.3 alpha", 0},  // the last letter met counts: both end in a
        {"1.3 beta", "1.3 gamma", 0},
        {"1.3 rc", "1.3 beta", 1},    // c is after a
        {"1-2-3", "1.2.3", 0},     // any other character separates numbers
        {"", "", 0},
        {"", "1", -1},
        {"1", "", 1},
        {"x", "y", -1},            // no numbers: suffixes only
        {"10", "9", 1},
        {"99999999999999999999", "1", 1},  // very long runs do not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(sign(compare_versions(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(StubVersionCompare, IsAntisymmetricOverASample) {
    const char* versions[] = {"1", "1.0", "1.0.1", "1.1", "1.1a", "1.1b", "2", "2.0b", "10.0", ""};
    for (const char* a : versions)
        for (const char* b : versions)
            EXPECT_EQ(sign(compare_versions(a, b)), -sign(compare_versions(b, a))) << a << " " << b;
}
