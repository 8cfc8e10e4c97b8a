// Date and time values: calendar rules, the local clock and the short forms.
#include "core/date_time.h"

#include <ctime>

#include "core/number_format.h"

namespace crw {

// The parts are stored as given, without a range check; a month outside 1-12 gives weekday 0. The
// time fields stay 0 with has_time false, which is how the text routines tell a bare date from
// midnight.
DateTime DateTime::date(int32_t year, int32_t month, int32_t day) {
    DateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    // The qualifier is needed because the member day_of_week hides the free function inside this
    // class.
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

// 1500 is a leap year by the older rule; from 1582 on, 1900 is not one and 2000 is.
bool is_leap_year(int32_t year) {
    if (year < 1582) return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t days_in_month(int32_t year, int32_t month) {
    // Bytes rather than 32-bit words: every archive's stub carries these tables.
    static const uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return kDays[month - 1];
}

int32_t day_of_week(int32_t year, int32_t month, int32_t day) {
    // Sakamoto's method on the Gregorian calendar; 0 = Sunday.
    static const uint8_t kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12) return 0;
    // The weekdays repeat every 400 years (146,097 days, whole weeks), so
    // the year is taken modulo 400 into 0..399 and the day modulo 7: the
    // sums stay small and non-negative for every input, in 32-bit arithmetic.
    int32_t y = year % 400;
    if (month < 3) y -= 1;
    if (y < 0) y += 400;
    const int32_t sum = y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day % 7 + 7;
    return sum % 7 + 1;
}

DateTime current_date_time() {
    std::time_t now = std::time(nullptr);
    // Zeroed so that the fields are defined even when localtime returns null.
    std::tm parts{};
#if defined(_WIN32)
    // The Windows C runtime keeps localtime's result per thread; its
    // localtime_s is not in every system's msvcrt, so MinGW would link in a
    // copy of its own.
    if (const std::tm* local = std::localtime(&now)) parts = *local;
#else
    // The result goes into our own buffer, not into the static one that localtime may share
    // between threads.
    localtime_r(&now, &parts);
#endif
    // The C library counts years from 1900 and months from 0: 124 and 1 mean February 2024.
    DateTime value = DateTime::date_time(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                         parts.tm_hour, parts.tm_min, parts.tm_sec);
    // tm_wday starts at 0 for Sunday, while DateTime starts at 1.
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
    // 13:05:09 gives "1:05:09p"; the hour is not padded.
    return String::format("%d:%02d:%02d%c", hour, value.minute, value.second, letter);
}

String short_date_time(const DateTime& value) {
    String text = short_date(value);
    text += " ";
    text += short_time(value);
    return text;
}

String current_short_date() { return short_date(current_date_time()); }
String current_short_time() { return short_time(current_date_time()); }
// Both halves come from one reading of the clock, so they cannot fall on either side of midnight
// as two separate calls could.
String current_short_date_time() { return short_date_time(current_date_time()); }

// Pattern formatting and the stored text form.

namespace {

constexpr int32_t kMaxText = String::kFormatBufferSize - 1;

// Y: the year within its century spelled, with "Oh " below ten.
String spelled_year_in_century(int32_t year) {
    // 2024 gives 24 and 2005 gives 5, which then takes the "Oh " prefix. The sign is dropped for
    // negative years.
    int32_t in_century = year % 100;
    if (in_century < 0) in_century = -in_century;
    String text = in_century < 10 ? String("Oh ") : String();
    return text + spell_number(in_century, kSpellInteger);
}

int32_t twelve_hour(int32_t hour) {
    if (hour == 0) return 12;
    if (hour > 12) return hour - 12;
    return hour;
}

// Appends the text of one code; false when `code` is not a code of the
// variant (the caller then copies the character).
bool append_code(String& out, const DateTime& v, char code, bool doubled, bool with_time) {
    // The date codes are tried first and are common to both variants. The time codes come in a
    // second switch, reached only when with_time is set, so a date pattern copies an 'h' as plain
    // text.
    switch (code) {
    case 'm': out += String::format(doubled ? "%02d" : "%d", v.month); return true;
    case 'M': {
        String name = month_name(v.month);
        out += doubled ? name : name.substr(0, 3);
        return true;
    }
    case 'd': out += String::format(doubled ? "%02d" : "%d", v.day); return true;
    case 'D': out += doubled ? ordinal_words(v.day) : ordinal_suffix(v.day); return true;
    case 'y':
        // For 2005, "yy" gives 2005 and "y" gives 05.
        out += doubled ? String::format("%04d", v.year) : String::format("%02d", v.year % 100);
        return true;
    case 'Y':
        // "YY" spells the century first: 2024 becomes the words for 20, a blank and the words for
        // 24. A single "Y" gives the last part alone.
        if (doubled) {
            out += spell_number(v.year / 100, kSpellInteger);
            out += " ";
        }
        out += spelled_year_in_century(v.year);
        return true;
    case 'w': out += String::format(doubled ? "%02d" : "%d", v.day_of_week); return true;
    case 'W': {
        String name = day_name(v.day_of_week);
        out += doubled ? name : name.substr(0, 3);
        return true;
    }
    default: break;
    }
    if (!with_time) return false;
    switch (code) {
    case 'h': out += String::format(doubled ? "%02d" : "%d", twelve_hour(v.hour)); return true;
    case 'H': out += String::format(doubled ? "%02d" : "%d", v.hour); return true;
    case 'i': out += String::format(doubled ? "%02d" : "%d", v.minute); return true;
    case 's': out += String::format(doubled ? "%02d" : "%d", v.second); return true;
    default: return false;
    }
}

// Walks the pattern from left to right. At each place the two-letter ap and AP are tried first,
// then the codes of append_code, and whatever is left is copied as it stands.
String format_pattern(const DateTime& value, const char* pattern, bool with_time) {
    if (!pattern || !*pattern) pattern = with_time ? "m/d/y h:ii:ssap" : "m/d/y";
    String out;
    // The limit is tested before each step, and one step may append several characters, so the
    // text can overshoot; the cut after the loop brings it back to kMaxText.
    for (const char* p = pattern; *p && out.length() < kMaxText;) {
        if (with_time && p[0] == 'a' && p[1] == 'p') {
            // Noon counts as p here, whereas short_time gives hour 12 an a.
            out += value.hour < 12 ? "a" : "p";
            p += 2;
            continue;
        }
        if (with_time && p[0] == 'A' && p[1] == 'P') {
            out += value.hour < 12 ? "a.m." : "p.m.";
            p += 2;
            continue;
        }
        // At the last character this compares with the terminator, so it reads no further than the
        // pattern. Codes are taken in pairs: "mmm" for March gives "03" and then "3".
        bool doubled = p[1] == p[0];
        if (append_code(out, value, p[0], doubled, with_time)) {
            p += doubled ? 2 : 1;
        } else {
            // One character is copied even if it is doubled, so the next one is examined afresh.
            out.append_char(p[0]);
            ++p;
        }
    }
    if (out.length() > kMaxText) out.set_length(kMaxText);
    return out;
}

}  // namespace

String format_date(const DateTime& value, const char* pattern) {
    return format_pattern(value, pattern, false);
}

String format_date_time(const DateTime& value, const char* pattern) {
    return format_pattern(value, pattern, true);
}

// The flags decide, not the values, so midnight is still written as 00:00:00. 7 March 2024,
// 09:05:02 gives "3/7/2024 09:05:02".
String date_time_to_text(const DateTime& value) {
    if (value.has_date && value.has_time) return format_date_time(value, "m/d/yy HH:ii:ss");
    if (value.has_date) return format_date(value, "m/d/yy");
    if (value.has_time) return format_date_time(value, "HH:ii:ss");
    return String();
}

}  // namespace crw
