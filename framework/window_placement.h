// Window placements as the framework stores them: the normal (restored)
// rectangle and whether the window was maximised, in one registry text
// "left,top,right,bottom,maximised".
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::framework {

struct WindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

String format_placement(const WindowPlacement& placement);

// Reads a stored placement. False (placement untouched) for a text that is
// not five decimal numbers separated by commas, whose numbers do not fit 32
// bits, whose last number is not 0 or 1, or whose rectangle is empty or
// inverted.
bool parse_placement(const String& text, WindowPlacement& placement);

// How far a window's frame may lie beyond the screen's edges (a maximised
// window's border does).
inline constexpr int32_t kEdgeSlack = 16;

// Moves a placement so that its title bar is reachable on a screen of that
// size, and shrinks it to the screen when it is larger. Keeps size and
// position when the window already fits (within kEdgeSlack of the edges).
WindowPlacement fit_to_screen(WindowPlacement placement, int32_t screen_width, int32_t screen_height);

}  // namespace crw::framework
