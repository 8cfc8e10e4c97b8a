// Button texts of the framework's message boxes and the progress window's
// timing rules.
#include <gtest/gtest.h>

#include "framework/button_text.h"
#include "framework/progress_clock.h"

using crw::String;
using namespace crw::framework;

// A leading backtick marks the default button and is removed. The first ~!~ then separates caption
// and tip, so "`OK~!~Click..." gives the caption OK, and a second marker stays in the tip.
TEST(FrameworkButtons, SplitCaptionTipAndDefaultMarker) {
    struct Case {
        const char* text;
        const char* caption;
        const char* tip;
        bool is_default;
    };
    const Case cases[] = {
        {"View Help File~!~Click here to open the help document", "View Help File",
         "Click here to open the help document", false},
        {"OK", "OK", "", false},
        {"`Begin", "Begin", "", true},
        {"`OK~!~Click here to return to KRAT.", "OK", "Click here to return to KRAT.", true},
        {"~!~tip only", "", "tip only", false},
        {"A~!~B~!~C", "A", "B~!~C", false},  // only the first marker separates
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        const ButtonText spec = parse_button_text(c.text);
        EXPECT_EQ(spec.caption, String(c.caption)) << c.text;
        EXPECT_EQ(spec.tip, String(c.tip)) << c.text;
        EXPECT_EQ(spec.is_default, c.is_default) << c.text;
    }
}

TEST(FrameworkProgress, ElapsedLineUsesTheDurationText) {
    EXPECT_TRUE(elapsed_line(0).starts_with("Elapsed time: "));
    EXPECT_NE(elapsed_line(0), elapsed_line(61000));
}

TEST(FrameworkProgress, ClockRepaintsAtMostEveryIntervalAndAtTheEnd) {
    ProgressClock clock(1000, 100);
    EXPECT_TRUE(clock.due(1000));   // the first update always shows
    EXPECT_FALSE(clock.due(1050));
    EXPECT_FALSE(clock.due(1099));
    EXPECT_TRUE(clock.due(1100));
    EXPECT_FALSE(clock.due(1150));
    EXPECT_TRUE(clock.due(1160, true));  // finished always shows
    // Elapsed time counts from the start at 1000, not from the last repaint.
    EXPECT_EQ(clock.elapsed(1600), 600u);
    // Across the wrap of the tick counter.
    ProgressClock wrapping(0xFFFFFFF0u, 100);
    // Differences are taken modulo 2^32. From 0xFFFFFFF0 to 0x10 is 32 ticks, less than the
    // interval of 100, and to 0x60 it is 112.
    EXPECT_TRUE(wrapping.due(0xFFFFFFF0u));
    EXPECT_FALSE(wrapping.due(0x00000010u));
    EXPECT_TRUE(wrapping.due(0x00000060u));
}

TEST(FrameworkProgress, PositionOfAFraction) {
    struct Case {
        int64_t done;
        int64_t total;
        int32_t position;
    };
    // Fractions are cut, not rounded, so 1/3 gives 333, and the full 1000 is kept for work that is
    // done. Multiplying the INT64_MAX cases by 1000 would overflow. Their half is expected at 500
    // although the exact quotient lies just below it. A total of zero gives 0 and no division.
    const Case cases[] = {
        {0, 100, 0},     {50, 100, 500},  {100, 100, 1000}, {150, 100, 1000}, {-5, 100, 0},
        {5, 0, 0},       {1, 3, 333},     {INT64_MAX - 1, INT64_MAX, 999},
        {INT64_MAX / 2, INT64_MAX, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress_position(c.done, c.total, 1000), c.position) << c.done << "/" << c.total;
}
