// Texts of numbers: grouping, durations, ordinals, spelled amounts.
#include "core/number_format.h"


#include <cmath>

namespace crw {

namespace {

constexpr int32_t kMaxText = String::kFormatBufferSize - 1;

const char* const kNumberWords[20] = {
    "Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit minus 2, since 10 to 19 have words of their own in kNumberWords.
const char* const kTensWords[8] = {"Twenty", "Thirty",  "Forty",  "Fifty",
                                   "Sixty",  "Seventy", "Eighty", "Ninety"};
const char* const kOrdinalWords[9] = {"First", "Second",  "Third",  "Fourth", "Fifth",
                                      "Sixth", "Seventh", "Eighth", "Ninth"};
const char* const kOrdinalTens[9] = {"Tenth",     "Twentieth", "Thirtieth",
                                     "Fortieth",  "Fiftieth",  "Sixtieth",
                                     "Seventieth", "Eightieth", "Ninetieth"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

void cap(String& text) {
    if (text.length() > kMaxText) text.set_length(kMaxText);
}

// Only exactly 1 is singular, so 0 and negative counts take the "s".
const char* plural(int64_t count) { return count == 1 ? "" : "s"; }

// The integer part in words, largest unit first. `value` is a whole number
// of at least 0.
void spell_integer(String& out, double value) {
    struct Unit {
        double size;
        const char* name;
    };
    static const Unit kUnits[] = {{1e6, " Million"}, {1e3, " Thousand"}, {1e2, " Hundred"}};
    for (const Unit& unit : kUnits) {
        // The count of each unit is spelled by the same function, and the remainder goes on to the
        // next smaller unit. 1234 gives "One" + " Thousand", leaves 234 for "Two" + " Hundred",
        // and ends with 34 as "Thirty Four". Counts above 999 million nest: 2e9 becomes "Two
        // Thousand Million".
        if (value >= unit.size) {
            spell_integer(out, std::floor(value / unit.size));
            out.append(unit.name);
            value = std::fmod(value, unit.size);
            // Stops before the space and the final word, otherwise 1000 would read "One Thousand
            // Zero".
            if (value == 0) return;
            out.append_char(' ');
        }
    }
    // Below 100 by now, so the conversion to int cannot overflow.
    int rest = static_cast<int>(value);
    if (rest >= 20) {
        out.append(kTensWords[rest / 10 - 2]);
        rest %= 10;
        if (rest == 0) return;
        out.append_char(' ');
    }
    // "Zero" comes out only when the function was entered with 0, because the returns above catch
    // a remainder of 0.
    out.append(kNumberWords[rest]);
}

}  // namespace

const char* month_name(int32_t month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

const char* day_name(int32_t day) { return day >= 1 && day <= 7 ? kDayNames[day - 1] : ""; }

String format_grouped(int64_t value) {
    String digits = String::format("%" CRW_PRId64, static_cast<int64_t>(value));
    // The minus sign counts as a character: 1234 stays as it is, while -1234 has five and becomes
    // "-1,234".
    if (digits.length() < 5) return digits;
    int32_t first_digit = digits[0] == '-' ? 1 : 0;
    // Going from right to left keeps the positions still to be visited valid after an insertion.
    // 1234567 gets commas at 4 and then at 1. The strict comparison prevents a comma before the
    // first digit: for -123456 the loop stops at 1, giving "-123,456".
    for (int32_t at = digits.length() - 3; at > first_digit; at -= 3) digits.insert(at, ",", 1);
    return digits;
}

String format_elapsed(int64_t milliseconds) {
    // Negative durations also end up here and are printed as milliseconds.
    if (milliseconds < 1000)
        return String::format("%" CRW_PRId64 " millisecond%s", static_cast<int64_t>(milliseconds),
                              plural(milliseconds));
    if (milliseconds < 100000) return String::format("%.2f seconds", milliseconds / 1000.0);
    int64_t seconds = milliseconds / 1000;
    // 125000 ms are 125 seconds and give "2 minutes, 5 seconds"; the remainder is cut off, not
    // rounded.
    if (seconds < 3600) {
        int64_t minutes = seconds / 60;
        return String::format("%" CRW_PRId64 " minute%s, %" CRW_PRId64 " seconds", minutes, plural(minutes), seconds % 60);
    }
    int64_t hours = seconds / 3600;
    // Strictly more than 1440 minutes, so exactly one day still reads "24 hours, 0 minutes" and
    // one minute later it reads "1 day, 0 hours".
    if (seconds / 60 > 1440) {
        int64_t days = hours / 24;
        return String::format("%" CRW_PRId64 " day%s, %" CRW_PRId64 " hours", days, plural(days), hours % 24);
    }
    return String::format("%" CRW_PRId64 " hour%s, %" CRW_PRId64 " minutes", hours, plural(hours), (seconds / 60) % 60);
}

String ordinal_suffix(int64_t value) {
    const char* suffix = "th";
    if (value < 4 || value > 20) {
        // The last digit from the two 32-bit halves of the magnitude
        // (2^32 leaves 6 modulo 10): a 32-bit program then needs no 64-bit
        // division routine for it.
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        const uint32_t high = static_cast<uint32_t>(magnitude >> 32);
        const uint32_t low = static_cast<uint32_t>(magnitude);
        const uint32_t last = (high % 10 * 6 + low % 10) % 10;
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    }
    return String::format("%" CRW_PRId64 "%s", static_cast<int64_t>(value), suffix);
}

String ordinal_words(int64_t value) {
    String text;
    // Work on the magnitude as unsigned so the smallest integer has one too.
    uint64_t n = static_cast<uint64_t>(value);
    if (value < 0) {
        text.append("Negative ");
        n = 0 - n;
    }
    if (n >= 100) {
        // Above the days of a month: the hundreds in words, then the rest.
        uint64_t rest = n % 100;
        // 121 is split into 100 and 21: "One Hundred", a space, then "Twenty First" from the
        // branches below. 200 has no rest and becomes "Two Hundredth".
        spell_integer(text, static_cast<double>(n - rest));
        if (rest == 0) {
            text.append("th");
            return text;
        }
        text.append_char(' ');
        n = rest;
    }
    // Reached with 0 only when the value itself is 0, as full hundreds have returned above.
    if (n == 0) {
        text.append("Zeroth");
    } else if (n < 10) {
        text.append(kOrdinalWords[n - 1]);
    } else if (n == 12) {
        // Must be tested before the next branch, which would append "th" to "Twelve".
        text.append("Twelfth");
    } else if (n < 20) {
        text.append(kNumberWords[n]);
        text.append("th");
    } else if (n % 10 == 0) {
        text.append(kOrdinalTens[n / 10 - 1]);
    } else {
        // 22 takes kTensWords[0] and kOrdinalWords[1], "Twenty Second".
        text.append(kTensWords[n / 10 - 2]);
        text.append_char(' ');
        text.append(kOrdinalWords[n % 10 - 1]);
    }
    cap(text);
    return text;
}

String spell_number(double value, int mode) {
    // Infinity has to be refused here: dividing it by a unit leaves it infinite, so the recursion
    // in spell_integer would not end.
    if (mode < kSpellPoint || mode > kSpellFraction || !std::isfinite(value)) return String();
    String text;
    if (value < 0) {
        text.append("Negative ");
        value = -value;
    }
    double whole = std::floor(value);
    double fraction = value - whole;
    spell_integer(text, whole);

    switch (mode) {
    case kSpellCheque:
        if (fraction == 0)
            text.append(" and No/100");
        else
            text.append(String::format(" and %.0f/100", fraction * 100));
        break;
    case kSpellFraction: {
        if (fraction == 0) break;
        static const char* const kEighths[7] = {"One Eighth", "One Fourth",   "Three Eighths",
                                                "One Half",   "Five Eighths", "Three Fourths",
                                                "Seven Eighths"};
        // Eighths are exact in binary, so comparing with the floor is reliable. 2.375 has the
        // fraction 0.375, 3 eighths, and takes kEighths[2], "Three Eighths"; 2.333 gives 2.664
        // eighths and falls back to "333/1000".
        double eighths = fraction * 8;
        text.append(" and ");
        if (eighths == std::floor(eighths) && eighths >= 1 && eighths <= 7)
            text.append(kEighths[static_cast<int>(eighths) - 1]);
        else
            text.append(String::format("%.0f/1000", fraction * 1000));
        break;
    }
    case kSpellPoint: {
        text.append(" Point");
        // 3.25 gives "0.250"; the digits behind the point are "250", the trailing zero is dropped,
        // and the text becomes "Three Point Two Five". Zeros further left are spelled: 2.05 ends
        // in "Zero Five".
        String digits = String::format("%.3f", fraction);
        int32_t point = digits.find(".");
        String decimals = point < 0 ? String() : digits.substr(point + 1);
        int32_t last = decimals.length() - 1;
        while (last >= 0 && decimals[last] == '0') --last;
        for (int32_t i = 0; i <= last; ++i) {
            text.append_char(' ');
            text.append(kNumberWords[decimals[i] - '0']);
        }
        break;
    }
    // kSpellInteger arrives here and adds nothing to the integer part.
    default:
        break;
    }
    cap(text);
    return text;
}

}  // namespace crw
