// Stored window placements come from the registry: parsing any bytes must
// stay in bounds, and a placement that parsed must come back unchanged
// through its own text form and stay on the screen once fitted.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "framework/window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 12) return 0;
    crw::String text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    crw::framework::WindowPlacement placement;
    if (!crw::framework::parse_placement(text, placement)) return 0;
    crw::framework::WindowPlacement again;
    if (!crw::framework::parse_placement(crw::framework::format_placement(placement), again) ||
        !(again == placement))
        std::abort();
    const crw::framework::WindowPlacement fitted = crw::framework::fit_to_screen(placement, 1280, 1024);
    const int32_t slack = crw::framework::kEdgeSlack;
    if (fitted.left < -slack || fitted.top < -slack || fitted.right > 1280 + slack || fitted.bottom > 1024 + slack ||
        fitted.right <= fitted.left || fitted.bottom <= fitted.top)
        std::abort();
    return 0;
}
