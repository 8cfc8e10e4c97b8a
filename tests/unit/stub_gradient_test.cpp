/*
 * Checks gradient_bands, which cuts a height into stacked bands and gives each band a colour
 * between a top and a bottom colour. The first two tests pin exact positions and colours,
 * including how the remainder of the division is spread over the steps. The last one takes other
 * heights and colours and bounds how far a channel may move from band to band.
 */
#include <gtest/gtest.h>

#include "stub/gradient_bands.h"

using crw::stub::gradient_bands;

TEST(StubGradient, BandsOfAScreen600PixelsHigh) {
    // Height 601 (bottom - top + 1): bands of 2 pixels, 300 steps, 300 bands.
    auto bands = gradient_bands(0, 600, 0x00FFFFFF, 0x00000000);
    // The division drops the odd pixel: 601 / 2 = 300.
    ASSERT_EQ(bands.size(), 300u);
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].top, static_cast<int>(2 * i));
        EXPECT_EQ(bands[i].bottom - bands[i].top, 2);
    }
    EXPECT_EQ(bands.back().colour, 0x00000000u) << "300 steps of 255/300 add up to 255";
}

TEST(StubGradient, TheFirstBandAlreadyCarriesOneStep) {
    // Height 101: one-pixel bands, 101 steps; 255 / 101 = 2 remainder 53.
    auto bands = gradient_bands(0, 100, 0x00FFFFFF, 0x00000000);
    // One band fewer than steps, so the last band carries step 100 of 101 and stops just short of
    // the bottom colour.
    ASSERT_EQ(bands.size(), 100u);
    EXPECT_EQ(bands[0].colour, 0x00FDFDFDu) << "step 1: remainder 53 of 101, a plain 2";
    EXPECT_EQ(bands[1].colour, 0x00FAFAFAu) << "step 2: 106 reaches 101, so 2 + 1";
}

TEST(StubGradient, ChannelsMoveEvenlyTowardsTheBottomColourBothWays) {
    struct Case {
        int height;
        uint32_t top, bottom;
        int band_height;
    } cases[] = {
        {100, 0x00000000, 0x00FFFFFF, 1},   // lighter downwards
        {1024, 0x00102030, 0x00C0B0A0, 3},  // tall screens: bands of at most 3 pixels
        {447, 0x000000FF, 0x0000FF00, 2},
    };
    for (const Case& c : cases) {
        auto bands = gradient_bands(0, c.height, c.top, c.bottom);
        ASSERT_FALSE(bands.empty());
        EXPECT_EQ(bands[0].bottom - bands[0].top, c.band_height) << c.height;
        // For 1024 there are 1025 / 3 = 341 steps, but 341 bands of 3 end at 1023, so another band
        // is needed and may pass the height.
        EXPECT_EQ(bands.back().bottom >= c.height, true) << c.height << " bands cover the height";
        for (int shift : {0, 8, 16}) {
            const int from = (c.top >> shift) & 0xFF, to = (c.bottom >> shift) & 0xFF;
            const int count = (c.height + 1) / c.band_height;
            // The added 1 allows for the carried remainder: 255 / 101 + 1 = 3 for height 100.
            const int most_per_step = std::abs(to - from) / count + 1;
            int previous = from;
            for (const auto& band : bands) {
                const int value = (band.colour >> shift) & 0xFF;
                EXPECT_LE(std::abs(value - previous), most_per_step) << c.height;
                if (to >= from) EXPECT_GE(value, previous) << c.height;
                else EXPECT_LE(value, previous) << c.height;
                previous = value;
            }
            EXPECT_LE(std::abs(previous - to), most_per_step) << c.height << " ends near the bottom colour";
        }
    }
}
