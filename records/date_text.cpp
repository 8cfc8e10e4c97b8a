/*
 * Parses stored dates and times with a cursor, `at`, that the helpers share: each consumes its
 * piece and moves the cursor on, or fails. parse_date_time_text chooses the form, runs the helpers
 * in text order and requires the cursor to stand at the end. The result is assigned as the last
 * step, so a failure leaves the caller's value alone.
 */
#include "records/date_text.h"

namespace crw {

namespace {

// Reads 1 to `max_digits` decimal digits at `at`; false when there are none
// or more.
bool read_number(const String& text, int32_t& at, int32_t max_digits, int32_t& number) {
    int32_t digits = 0;
    number = 0;
    while (at < text.length() && text[at] >= '0' && text[at] <= '9') {
        // Leading zeros count as digits, so "07" passes a limit of 2 and "007" fails. The limit
        // also keeps the number from overflowing.
        if (++digits > max_digits) return false;
        number = number * 10 + (text[at] - '0');
        ++at;
    }
    return digits > 0;
}

bool expect(const String& text, int32_t& at, char c) {
    if (at >= text.length() || text[at] != c) return false;
    ++at;
    return true;
}

bool read_date(const String& text, int32_t& at, int32_t& year, int32_t& month, int32_t& day) {
    // The day is checked last because its limit needs month and year: 2/29/2024 passes, 2/29/2023
    // does not.
    return read_number(text, at, 2, month) && expect(text, at, '/') &&
           read_number(text, at, 2, day) && expect(text, at, '/') &&
           read_number(text, at, 4, year) && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

bool read_time(const String& text, int32_t& at, int32_t& hour, int32_t& minute, int32_t& second) {
    return read_number(text, at, 2, hour) && expect(text, at, ':') &&
           read_number(text, at, 2, minute) && expect(text, at, ':') &&
           read_number(text, at, 2, second) && hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

bool parse_date_time_text(const String& text, DateTime& value) {
    if (text.empty()) {
        value = DateTime();
        return true;
    }
    int32_t at = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    DateTime parsed;
    // A slash anywhere selects the date forms; without one the text must be a time.
    if (text.find("/") >= 0) {
        if (!read_date(text, at, year, month, day)) return false;
        if (at == text.length()) {
            parsed = DateTime::date(year, month, day);
        } else {
            if (!expect(text, at, ' ') || !read_time(text, at, hour, minute, second)) return false;
            parsed = DateTime::date_time(year, month, day, hour, minute, second);
        }
    } else {
        if (!read_time(text, at, hour, minute, second)) return false;
        parsed = DateTime::time(hour, minute, second);
    }
    // Rejects trailing characters, as in "12:30:00x".
    if (at != text.length()) return false;
    value = parsed;
    return true;
}

}  // namespace crw
