// Date and time values and their texts.
//
// A DateTime holds a date part (year, month 1-12, day 1-31, day of the week
// 1 = Sunday ... 7 = Saturday) and a time part (hour 0-23, minute, second);
// either part may be empty. The formatting routines turn these values into
// the patterns users see (expiration dates, installation dates, build tags)
// and into the stored text forms of the record files.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

struct DateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t day_of_week = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    bool has_date = false;
    bool has_time = false;

    static DateTime date(int32_t year, int32_t month, int32_t day);
    static DateTime time(int32_t hour, int32_t minute, int32_t second);
    static DateTime date_time(int32_t year, int32_t month, int32_t day, int32_t hour,
                              int32_t minute, int32_t second);
    bool empty() const { return !has_date && !has_time; }
};

// Gregorian rule from 1582 on, every fourth year before.
bool is_leap_year(int32_t year);
// 1-12; 0 for a month out of range.
int32_t days_in_month(int32_t year, int32_t month);
// 1 = Sunday ... 7 = Saturday, for a date of the proleptic calendar above.
int32_t day_of_week(int32_t year, int32_t month, int32_t day);

// The local clock, with both parts set.
DateTime current_date_time();

// Short forms of a value: "%d/%d/%d" (month/day/year), "%d:%02d:%02d%c"
// (12-hour clock; hours above 12 take p, hour 0 becomes 12 with a, every
// other hour, 12 included, takes a) and the two joined by one blank.
String short_date(const DateTime& value);
String short_time(const DateTime& value);
String short_date_time(const DateTime& value);
// The same forms of the local clock (the build tags <bdate>, <btime>, <bdt>).
String current_short_date();
String current_short_time();
String current_short_date_time();

// Pattern formatting (see date_format.cpp for the codes). An empty or null
// pattern means "m/d/y"; the time variant's default is "m/d/y h:ii:ssap"
// and only it knows the time codes (h, H, i, s, ap, AP).
String format_date(const DateTime& value, const char* pattern);
String format_date_time(const DateTime& value, const char* pattern);

// Stored text of a value: "m/d/yy", "HH:ii:ss" or "m/d/yy HH:ii:ss"; an empty
// part is left out and an empty value gives "".
String date_time_to_text(const DateTime& value);

}  // namespace crw
