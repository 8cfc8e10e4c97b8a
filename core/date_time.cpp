// Date and time values: calendar rules, the local clock and the short forms.
#include "core/date_time.h"

#include <ctime>

namespace crw {

DateTime DateTime::date(int32_t year, int32_t month, int32_t day) {
    DateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.day_of_week = crw::day_of_week(year, month, day);
    value.has_date = true;
    return value;
}

DateTime DateTime::time(int32_t hour, int32_t minute, int32_t second) {
    DateTime value;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.has_time = true;
    return value;
}

DateTime DateTime::date_time(int32_t year, int32_t month, int32_t day, int32_t hour,
                             int32_t minute, int32_t second) {
    DateTime value = date(year, month, day);
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.has_time = true;
    return value;
}

bool is_leap_year(int32_t year) {
    if (year < 1582) return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t days_in_month(int32_t year, int32_t month) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return kDays[month - 1];
}

int32_t day_of_week(int32_t year, int32_t month, int32_t day) {
    // Sakamoto's method on the Gregorian calendar; 0 = Sunday.
    static const int32_t kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12) return 0;
    int64_t y = year;
    if (month < 3) y -= 1;
    int64_t floor_div4 = y >= 0 ? y / 4 : -((-y + 3) / 4);
    int64_t floor_div100 = y >= 0 ? y / 100 : -((-y + 99) / 100);
    int64_t floor_div400 = y >= 0 ? y / 400 : -((-y + 399) / 400);
    int64_t sum = y + floor_div4 - floor_div100 + floor_div400 + kOffsets[month - 1] + day;
    int64_t weekday = ((sum % 7) + 7) % 7;
    return static_cast<int32_t>(weekday) + 1;
}

DateTime current_date_time() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    DateTime value = DateTime::date_time(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                         parts.tm_hour, parts.tm_min, parts.tm_sec);
    value.day_of_week = parts.tm_wday + 1;
    return value;
}

String short_date(const DateTime& value) {
    return String::format("%d/%d/%d", value.month, value.day, value.year);
}

String short_time(const DateTime& value) {
    int32_t hour = value.hour;
    char letter = 'a';
    if (hour > 12) {
        hour -= 12;
        letter = 'p';
    } else if (hour == 0) {
        hour = 12;
    }
    return String::format("%d:%02d:%02d%c", hour, value.minute, value.second, letter);
}

String short_date_time(const DateTime& value) {
    return short_date(value) + " " + short_time(value);
}

String current_short_date() { return short_date(current_date_time()); }
String current_short_time() { return short_time(current_date_time()); }
String current_short_date_time() { return short_date_time(current_date_time()); }

}  // namespace crw
