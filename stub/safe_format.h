// Formatting of texts that come from an archive with a number.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Formats `text` with the single integer `value` when the text's conversions
// are exactly one "%d" (and any number of "%%"); otherwise the result is
// empty, so a damaged or hostile text can never read arguments that are not
// there.
String format_with_number(const String& text, int value);

}  // namespace crw::stub
