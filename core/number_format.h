// Numbers as the texts users see: grouped counts, durations, ordinals and
// spelled-out amounts. Every result is at most 32,767 characters long (the
// size of the library's formatting buffer).
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

// Decimal digits; from five characters on, a comma before every group of
// three digits counted from the right (1023 -> "1023", 10000 -> "10,000").
String format_grouped(int64_t value);

// "%d millisecond%s" below one second, "%.2f seconds" below 100 seconds, then
// minutes and seconds, hours and minutes, or days and hours.
String format_elapsed(int64_t milliseconds);

// The number with "st", "nd", "rd" or "th" (4 to 20 always "th").
String ordinal_suffix(int64_t value);

// Ordinal in words, as used for days of the month: "First", "Twelfth",
// "Twentieth", "Twenty Second"; a negative number is preceded by "Negative ".
String ordinal_words(int64_t value);

// Modes of spell_number.
inline constexpr int kSpellPoint = -1;     // " Point" and the decimals as words
inline constexpr int kSpellInteger = 0;    // the integer part only
inline constexpr int kSpellCheque = 1;     // " and 56/100", " and No/100"
inline constexpr int kSpellFraction = 2;   // " and One Half", " and 333/1000"

// The value in words ("One Thousand Two Hundred Thirty Four and 56/100").
// Any other mode, and a value that is not finite, give "".
String spell_number(double value, int mode);

// Name tables shared with the date formatting.
const char* month_name(int32_t month);  // 1-12, "" otherwise
const char* day_name(int32_t day);      // 1 = Sunday ... 7, "" otherwise

}  // namespace crw
