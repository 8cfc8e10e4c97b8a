// Shared helpers of the Win32 backends of the file layer.
#pragma once
#include <windows.h>

#include "core/date_time.h"

namespace crw::win32 {

// A file time (UTC) as a local date and time value.
inline bool local_date_time(const FILETIME& utc, DateTime& value) {
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts)) return false;
    value = DateTime::date_time(parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute,
                                parts.wSecond);
    value.day_of_week = parts.wDayOfWeek + 1;
    return true;
}

}  // namespace crw::win32
