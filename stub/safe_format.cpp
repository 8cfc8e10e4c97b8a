/*
 * Checks a text's conversions before any argument is matched to them. The functions scan from left
 * to right and take a percent sign together with the character after it, so the second sign of
 * "%%" does not start a conversion. A refused text comes back empty from format_with_number and
 * format_with_text but unchanged from format_checked, while parameters_fit only gives the verdict.
 */
#include "stub/safe_format.h"
#include <cstdarg>

namespace crw::stub {

String format_with_number(const String& text, int value) {
    int numbers = 0;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.length() && text[i + 1] == '%') {
            ++i;
        } else if (i + 1 < text.length() && text[i + 1] == 'd') {
            ++numbers;
            ++i;
        } else {
            // Widths and flags are refused too: "%5d" ends here, as does a percent sign at the
            // very end.
            return String();
        }
    }
    if (numbers != 1) return String();
    return String::format(text.c_str(), value);
}

String format_with_text(const String& text, const String& value) {
    String result;
    bool placed = false;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        const char next = i + 1 < text.length() ? text[i + 1] : 0;
        if (next == '%') {
            result += '%';
        } else if (next == 's' && !placed) {
            // The value is appended without being scanned, so a percent sign inside it stays as it
            // is.
            result += value;
            placed = true;
        } else {
            return String();
        }
        ++i;
    }
    return result;
}

}  // namespace crw::stub

namespace crw::stub {

String format_checked(const String& text, const char* signature, ...) {
    int32_t used = 0;
    const int32_t expected = String(signature).length();
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        const char kind = i + 1 < text.length() ? text[i + 1] : '\0';
        ++i;
        if (kind == '%') continue;
        // With signature "sd", "%s" passes and leaves the int unread, while "%d" returns the text
        // as it came, with any "%%" still doubled.
        if ((kind != 's' && kind != 'c' && kind != 'd') || used >= expected ||
            signature[used] != kind)
            return text;
        ++used;
    }
    va_list args;
    va_start(args, signature);
    String result = String::format_v(text.c_str(), args);
    va_end(args);
    return result;
}

bool parameters_fit(const String& text, const char* expected) {
    const char* next = expected;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.length() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // With "dc" expected, "%d" fits, but "%c" fails on the first letter and "%d%c%d" on
        // running out of letters.
        if (i + 1 >= text.length() || *next == 0 || text[i + 1] != *next) return false;
        ++next;
        ++i;
    }
    return true;
}

}  // namespace crw::stub
