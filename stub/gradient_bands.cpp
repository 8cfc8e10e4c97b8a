/*
 * Computes the colour bands of a vertical gradient in whole numbers. The height fixes the band
 * size and the number of steps, then one Stepper per colour channel supplies the amount to take
 * off before each band is stored. The steppers keep their remainders between calls, so each must
 * be advanced exactly once per band.
 */
#include "stub/gradient_bands.h"

#include <cstdlib>

namespace crw::stub {
namespace {

// Spreads a difference `d` over `count` steps in whole numbers: each step is
// d / count, and the remainder is handed out one at a time as it accumulates.
class Stepper {
public:
    // Division truncates towards zero, so a small negative difference has quotient 0 and its sign
    // must be kept apart. For -7 over 3 the steps are -2, -2, -3.
    Stepper(int difference, int count)
        : quotient_(difference / count),
          remainder_(std::abs(difference % count)),
          count_(count),
          negative_(difference < 0) {}
    int next() {
        accumulator_ += remainder_;
        if (accumulator_ >= count_) {
            accumulator_ -= count_;
            return negative_ ? quotient_ - 1 : quotient_ + 1;
        }
        return quotient_;
    }

private:
    int quotient_;
    int remainder_;
    int count_;
    bool negative_;
    int accumulator_ = 0;
};

int channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

std::vector<GradientBand> gradient_bands(int top, int bottom, uint32_t top_colour,
                                         uint32_t bottom_colour) {
    std::vector<GradientBand> bands;
    const int height = bottom - top + 1;
    if (height <= 0) return bands;
    int band = height / 224;
    if (band < 1) band = 1;
    if (band > 3) band = 3;
    const int count = height / band;
    int values[3];
    Stepper steppers[3] = {
        Stepper(channel(top_colour, 0) - channel(bottom_colour, 0), count),
        Stepper(channel(top_colour, 8) - channel(bottom_colour, 8), count),
        Stepper(channel(top_colour, 16) - channel(bottom_colour, 16), count),
    };
    for (int c = 0; c < 3; ++c) values[c] = channel(top_colour, 8 * c);
    for (int y = top; y < bottom; y += band) {
        uint32_t colour = 0;
        for (int c = 0; c < 3; ++c) {
            values[c] -= steppers[c].next();
            // There can be more bands than steps: a height of 701 gives 234 bands for 233 steps.
            // Clamping keeps an overshoot out of the neighbouring channel's byte.
            const int clamped = values[c] < 0 ? 0 : (values[c] > 255 ? 255 : values[c]);
            colour |= static_cast<uint32_t>(clamped) << (8 * c);
        }
        bands.push_back({y, y + band, colour});
    }
    return bands;
}

}  // namespace crw::stub
