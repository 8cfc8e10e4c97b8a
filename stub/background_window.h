// The borderless window that covers the screen behind every dialogue of the
// installer and the uninstaller.
#pragma once
#include <windows.h>

namespace crw::stub {

// Registers the class once and creates and shows the window maximised.
HWND create_background_window(HINSTANCE instance);
// Repaints after the colours, bitmap or title changed.
void repaint_background(HWND window);

}  // namespace crw::stub
