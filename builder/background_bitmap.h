// Loading the product's background bitmap for the settings block.
#pragma once
#include "core/string.h"

namespace crw::builder {

// Loads a Windows bitmap file and returns in `bitmap` what the settings
// block carries: the file without its 14-byte file header. False when the
// file cannot be read or is not such a bitmap.
bool load_background_bitmap(const String& path, String& bitmap);

}  // namespace crw::builder
