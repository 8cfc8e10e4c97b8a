// The archive flags word a build writes, from the product's options.
#pragma once
#include <cstdint>

#include "product/product_record.h"

namespace crw::builder {

// Starts from the packed bit (0x20); the packing step clears it for the
// styles that store the payload unpacked.
uint32_t archive_flags_word(const ProductRecord& product, bool has_background_bitmap);

}  // namespace crw::builder
