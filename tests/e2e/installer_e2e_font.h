// A tiny TrueType font made on the spot, so that the font installation can be
// tested with a real font file that no system has to provide.
#pragma once
#include <string>

namespace crw::testing {

// The bytes of a valid TrueType font with one empty glyph whose family is
// `family` (ASCII) and whose style is "Regular".
std::string tiny_truetype_font(const std::string& family);

}  // namespace crw::testing
