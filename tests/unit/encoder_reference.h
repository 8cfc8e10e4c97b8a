// A plain, slow encoder written step by step from the algorithm, with standard
// containers and no shortcuts. The tests hold the real encoder's output
// against it byte for byte.
#pragma once
#include <cstdint>
#include <vector>

#include "codec/encoder.h"

namespace encoder_reference {

// The packed stream of `input` (at least 5 bytes) under `settings`.
std::vector<uint8_t> compress(const std::vector<uint8_t>& input, crw::CompressionSettings settings);

}  // namespace encoder_reference
