// Drawing a checked device-independent bitmap (Windows only).
#pragma once
#include <windows.h>

#include "stub/dib_bitmap.h"

namespace crw::stub {

// Draws the bitmap's pixels stretched over `area` (SRCCOPY, RGB colour
// table). False, drawing nothing, when the data is not a valid bitmap.
bool draw_bitmap(const String& data, HDC dc, const RECT& area);

}  // namespace crw::stub
