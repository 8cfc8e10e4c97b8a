// Stored window placements: the text form, refusal of damaged texts and
// fitting a placement back onto a smaller screen.
#include <gtest/gtest.h>

#include "framework/window_placement.h"

using crw::String;
using namespace crw::framework;

TEST(FrameworkPlacement, RoundTripsThroughItsText) {
    const WindowPlacement cases[] = {
        {10, 20, 810, 620, false},
        {-8, -8, 1288, 1032, true},
        {0, 0, 1, 1, false},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, true},
    };
    for (const WindowPlacement& placement : cases) {
        const String text = format_placement(placement);
        WindowPlacement read;
        ASSERT_TRUE(parse_placement(text, read)) << text.c_str();
        EXPECT_EQ(read, placement) << text.c_str();
    }
    EXPECT_EQ(format_placement({10, 20, 810, 620, true}), String("10,20,810,620,1"));
}

TEST(FrameworkPlacement, RefusesDamagedTextsAndKeepsThePlacement) {
    const char* damaged[] = {
        "",                          // missing
        "10,20,810,620",             // four fields
        "10,20,810,620,0,5",         // six fields
        "10,20,810,620,2",           // state out of range
        "10,20,810,620,0 ",          // trailing blank
        " 10,20,810,620,0",          // leading blank
        "10;20;810;620;0",           // wrong separator
        "10,,810,620,0",             // empty field
        "10,20,810,620,-",           // sign without digits
        "10,20,2147483648,620,0",    // beyond 32 bits
        "10,20,-2147483649,620,0",   // below 32 bits
        "10,20,99999999999,620,0",   // too many digits
        "810,20,10,620,0",           // inverted width
        "10,620,810,620,0",          // empty height
    };
    for (const char* text : damaged) {
        WindowPlacement kept{1, 2, 3, 4, true};
        EXPECT_FALSE(parse_placement(text, kept)) << text;
        EXPECT_EQ(kept, (WindowPlacement{1, 2, 3, 4, true})) << text;
    }
    // A zero byte inside the value is not part of the number.
    WindowPlacement kept;
    EXPECT_FALSE(parse_placement(String("1,2,3,4,0\0", 10), kept));
}

TEST(FrameworkPlacement, FitsOntoTheScreen) {
    struct Case {
        WindowPlacement stored;
        WindowPlacement fitted;
    };
    const Case cases[] = {
        // Already on the screen: unchanged.
        {{100, 50, 900, 650, false}, {100, 50, 900, 650, false}},
        // A maximised window's frame just beyond the edges: unchanged.
        {{-4, -4, 1284, 1028, true}, {-4, -4, 1284, 1028, true}},
        // Off to the right and below: moved back, size kept.
        {{2000, 1500, 2800, 2100, false}, {496, 440, 1296, 1040, false}},
        // Off to the left and above.
        {{-500, -300, 300, 300, true}, {-16, -16, 784, 584, true}},
        // Larger than the screen: shrunk to it.
        {{-10, -10, 3000, 2000, false}, {-16, -16, 1296, 1040, false}},
        // Extreme values do not overflow.
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false}, {-16, -16, 1296, 1040, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_to_screen(c.stored, 1280, 1024), c.fitted);
}
