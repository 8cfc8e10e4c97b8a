// The date picker of the framework's date fields: a month calendar in a
// small dialogue, with OK, Cancel and "No date".
#pragma once
#include <windows.h>

#include "core/date_time.h"

namespace crw::framework {

enum class DateChoice { Cancelled, Chosen, Cleared };

// `date` holds the start date (month 0: today) and receives the choice.
DateChoice pick_date(HWND owner, const String& caption, DateTime& date);

}  // namespace crw::framework
