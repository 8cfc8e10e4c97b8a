// Reading back the text form in which record files store dates and times
// (written by date_time_to_text in core/date_time.h): "m/d/yyyy",
// "HH:ii:ss" or "m/d/yyyy HH:ii:ss"; an empty text is an empty value.
#pragma once
#include "core/date_time.h"
#include "core/string.h"

namespace crw {

// False (value untouched) unless the text is exactly one of the forms with
// fields in range (month 1-12, a day of that month, hour 0-23, minute and
// second 0-59).
bool parse_date_time_text(const String& text, DateTime& value);

}  // namespace crw
