// Comparing product and file version texts.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Negative, zero or positive as version `a` is lower than, equal to or higher
// than `b`. Each text becomes a list of numbers (runs of digits; a '.' before
// the first number counts as 0) and a suffix letter (the last ASCII letter
// anywhere, 0 when none). The first differing number decides; when `a` runs
// out first the result is -1 if `b` has more numbers, else the difference of
// the suffix letters; when only `b` runs out first, 1.
int compare_versions(const String& a, const String& b);

}  // namespace crw::stub
