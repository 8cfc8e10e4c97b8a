#include "stub/dib_bitmap_draw.h"

namespace crw::stub {

bool draw_bitmap(const String& data, HDC dc, const RECT& area) {
    const DibLayout layout = describe_bitmap(data.bytes(), data.length());
    if (!layout.valid) return false;
    // The header and colour table are the BITMAPINFO (or BITMAPCOREINFO);
    // the checked layout guarantees the pixel rows lie inside the data.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.bytes());
    const uint8_t* pixels = data.bytes() + layout.pixel_offset;
    const int rows = layout.height < 0 ? -layout.height : layout.height;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0,
                  layout.width, rows, pixels, info, DIB_RGB_COLORS, SRCCOPY);
    return true;
}

}  // namespace crw::stub
