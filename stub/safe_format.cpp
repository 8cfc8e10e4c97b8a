#include "stub/safe_format.h"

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
            return String();
        }
    }
    if (numbers != 1) return String();
    return String::format(text.c_str(), value);
}

bool parameters_fit(const String& text, const char* expected) {
    const char* next = expected;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.length() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 >= text.length() || *next == 0 || text[i + 1] != *next) return false;
        ++next;
        ++i;
    }
    return true;
}

}  // namespace crw::stub
