/*
 * Bridges Win32 window placement calls and the portable WindowPlacement. Saving runs from
 * window_placement_of() through format_placement() to the registry text. Restoring runs from
 * read_placement_value() to apply_placement(), which fits the rectangle to the primary screen
 * first.
 */
#include "framework/placement_win32.h"

#include "core/registry.h"

namespace crw::framework {

WindowPlacement window_placement_of(HWND window) {
    WINDOWPLACEMENT native{};
    // Windows checks length, so it must be set before the call.
    native.length = sizeof native;
    GetWindowPlacement(window, &native);
    WindowPlacement placement;
    // rcNormalPosition keeps the restored rectangle even while the window is maximised.
    placement.left = native.rcNormalPosition.left;
    placement.top = native.rcNormalPosition.top;
    placement.right = native.rcNormalPosition.right;
    placement.bottom = native.rcNormalPosition.bottom;
    placement.maximized = native.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window);
    return placement;
}

void apply_placement(HWND window, const WindowPlacement& stored, bool show) {
    const WindowPlacement p =
        fit_to_screen(stored, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    WINDOWPLACEMENT native{};
    native.length = sizeof native;
    native.rcNormalPosition = RECT{p.left, p.top, p.right, p.bottom};
    // Hiding wins over maximising, so with show false the maximised flag has no effect.
    native.showCmd = !show ? SW_HIDE : p.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    SetWindowPlacement(window, &native);
}

bool read_placement_value(const char* name, WindowPlacement& placement) {
    return parse_placement(read_text(name), placement);
}

void write_placement_value(const char* name, HWND window) {
    write_text(name, format_placement(window_placement_of(window)));
}

}  // namespace crw::framework
