// Shared helpers of the POSIX backends of the file layer.
#pragma once
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "core/date_time.h"
#include "core/string.h"

namespace crw::posix {

// Paths are written with Windows backslashes everywhere in the system; the
// POSIX side reads them as slashes so that join() results work natively.
inline std::string native_path(const String& path) {
    std::string result(path.c_str(), static_cast<size_t>(path.length()));
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

inline String errno_text(int code) { return String(std::strerror(code)); }

inline DateTime local_date_time(time_t seconds) {
    struct tm parts {};
    localtime_r(&seconds, &parts);
    DateTime value = DateTime::date_time(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                         parts.tm_hour, parts.tm_min, parts.tm_sec);
    value.day_of_week = parts.tm_wday + 1;
    return value;
}

}  // namespace crw::posix
