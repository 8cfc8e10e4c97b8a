// The installer background's colour gradient painted in horizontal bands,
// for systems without the platform's gradient routine.
#pragma once
#include <cstdint>
#include <vector>

namespace crw::stub {

struct GradientBand {
    int top;
    int bottom;       // exclusive
    uint32_t colour;  // 0x00BBGGRR
};

// Bands from `top` down to `bottom` (exclusive), going from `top_colour`
// towards `bottom_colour`: bands of (height / 224) pixels, at least 1 and at
// most 3, each channel stepped by an even share of its difference. The first
// band already carries one step.
std::vector<GradientBand> gradient_bands(int top, int bottom, uint32_t top_colour,
                                         uint32_t bottom_colour);

}  // namespace crw::stub
