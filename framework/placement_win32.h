// Window-position persistence: a window's placement to and from the stored
// text of window_placement.h, kept on the screen when it is restored.
#pragma once
#include <windows.h>

#include "core/string.h"
#include "framework/window_placement.h"

namespace crw::framework {

// The window's normal rectangle and whether it is maximised.
WindowPlacement window_placement_of(HWND window);
// Moves the window to a stored placement (fitted to the screen); shows it
// maximised when the placement says so and `show` is set.
void apply_placement(HWND window, const WindowPlacement& placement, bool show);

// Registry value of the current key (core/registry.h) holding a placement.
bool read_placement_value(const char* name, WindowPlacement& placement);
void write_placement_value(const char* name, HWND window);

}  // namespace crw::framework
