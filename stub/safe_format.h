// Formatting of texts that come from an archive with a number.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Formats `text` with the single integer `value` when the text's conversions
// are exactly one "%d" (and any number of "%%"); otherwise the result is
// empty, so a damaged or hostile text can never read arguments that are not
// there.
String format_with_number(const String& text, int value);

// Puts `value` where `text` has its one "%s" and turns each "%%" into '%'.
// A text without any conversion is returned as it is (a translation may drop
// the parameter); any other conversion gives an empty result. Unlike printf,
// the result is not cut at a buffer size, so long values stay whole.
String format_with_text(const String& text, const String& value);

}  // namespace crw::stub

namespace crw::stub {

// Formats `text` with the arguments that `signature` describes, one letter
// per argument in order ("s" a const char*, "c" a char passed as int, "d" an
// int). The text's own conversions must be plain "%s", "%c" or "%d" (any
// number of "%%") and match the first letters of the signature (a
// translation may drop trailing parameters); otherwise the text is returned
// unformatted, so a damaged or hostile text never reads arguments that are
// not there.
String format_checked(const String& text, const char* signature, ...);

// True when the text's conversions (apart from "%%") are, in order, the
// first ones of `expected`, given as their letters ("dc" for "%d", then
// "%c"): such a text may be formatted with the arguments of all `expected`.
bool parameters_fit(const String& text, const char* expected);

}  // namespace crw::stub
