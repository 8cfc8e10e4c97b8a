// The encoder's loop with everything it reads passed in: the settings and
// the match finder's split thresholds, which the public calls take from the
// process-wide settings and the finder's defaults. Tests pack with small
// thresholds through it, so that every path of the finder runs on small
// inputs.
#pragma once
#include <cstdint>

#include "codec/encoder.h"
#include "codec/encoder_match_finder.h"
#include "core/string.h"

namespace crw::encoder_internal {

// Packs `n` (>= 5) bytes into `result`; false when the first reservation
// fails or the progress callback cancels.
bool pack(const uint8_t* in, int32_t n, const CompressionSettings& current, SplitThresholds thresholds,
          const CompressionProgress& progress, String& result);

}  // namespace crw::encoder_internal
