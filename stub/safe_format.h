// Formatting of texts that come from an archive with a number.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Formats `text` with the single integer `value` when the text's conversions
// are exactly one "%d" (and any number of "%%"); otherwise the result is
// empty, so a damaged or hostile text can never read arguments that are not
// there.
String format_with_number(const String& text, int value);

// True when the text's conversions (apart from "%%") are, in order, the
// first ones of `expected`, given as their letters ("dc" for "%d", then
// "%c"): such a text may be formatted with the arguments of all `expected`.
bool parameters_fit(const String& text, const char* expected);

}  // namespace crw::stub
