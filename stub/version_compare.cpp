/*
 * Parses each text into numbers and one suffix letter, then walks both lists in step until they
 * differ or one ends. Missing numbers are not filled up with zeros, so 1.0 ranks above 1. The
 * suffix counts only when the lists match throughout, which puts 1.2b above 1.2a.
 */
#include "stub/version_compare.h"

#include "core/containers.h"

namespace crw::stub {
namespace {

struct ParsedVersion {
    Array<int64_t> numbers;
    int suffix = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

ParsedVersion parse(const String& text) {
    ParsedVersion v;
    const int32_t n = text.length();
    int32_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (is_digit(c)) {
            // Saturates instead of overflowing on absurdly long runs.
            int64_t value = 0;
            while (i < n && is_digit(text[i])) {
                // Once the value has 15 digits the rest are skipped but still consumed, so they do
                // not start another number.
                if (value < 100000000000000LL) value = value * 10 + (text[i] - '0');
                ++i;
            }
            v.numbers.add(value);
            // The character that ends a run goes with it, even a letter.
            if (i < n) {
                if (is_letter(text[i])) v.suffix = static_cast<unsigned char>(text[i]);
                ++i;
            }
            continue;
        }
        // This makes ".5" parse as 0 and 5, just like "0.5".
        if (c == '.' && v.numbers.empty()) v.numbers.add(0);
        if (is_letter(c)) v.suffix = static_cast<unsigned char>(c);
        ++i;
    }
    return v;
}

}  // namespace

int compare_versions(const String& a, const String& b) {
    const ParsedVersion va = parse(a);
    const ParsedVersion vb = parse(b);
    for (int32_t i = 0;; ++i) {
        const bool a_ended = i >= va.numbers.size();
        const bool b_ended = i >= vb.numbers.size();
        if (a_ended) return b_ended ? va.suffix - vb.suffix : -1;
        if (b_ended) return 1;
        if (va.numbers[i] != vb.numbers[i]) return va.numbers[i] < vb.numbers[i] ? -1 : 1;
    }
}

}  // namespace crw::stub
