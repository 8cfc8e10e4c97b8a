#include "stub/registration_text.h"

namespace crw::stub {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, then digits (commas skipped), from `at`; 0 when none.
int32_t number_at(const String& text, int32_t at) {
    bool negative = false;
    if (at < text.length() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.length(); ++at) {
        // Commas count as digit grouping, so "1,234.5" gives a major number of 1234.
        if (text[at] == ',') continue;
        if (!is_digit(text[at])) break;
        value = value * 10 + (text[at] - '0');
        // Limited after each digit, so the next multiplication by ten cannot overflow 64 bits and
        // the negated value still fits 32.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;  // a long digit run stays in range
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

String uninstall_argument(const String& product) {
    String quoted = product;
    quoted.replace("\"", "\"\"");
    String argument = "/u:\"";
    argument += quoted;
    argument += "\"";
    return argument;
}

String uninstall_command(const String& uninstaller, const String& product, bool quiet) {
    String command = "\"";
    command += uninstaller;
    command += quiet ? "\" /a " : "\" ";
    command += uninstall_argument(product);
    return command;
}

bool product_key_name_is_safe(const String& product) {
    if (product.is_blank()) return false;
    for (int32_t i = 0; i < product.length(); ++i) {
        // As a signed char, an accented letter would be negative and pass for a control character.
        const unsigned char c = static_cast<unsigned char>(product[i]);
        if (c == '\\' || c < 32) return false;
    }
    return true;
}

bool version_numbers(const String& version, int32_t& major, int32_t& minor) {
    const int32_t dot = version.find(".");
    if (dot == String::kNotFound) return false;
    int32_t start = 0;
    // For "v2.10b" this skips the "v": major is 2, and minor is 10, ending at the "b". For ".5" it
    // stops at the dot, where number_at finds no digit, so major is 0 and minor 5.
    while (start < version.length() && !is_digit(version[start]) && version[start] != '-' &&
           version[start] != '+' && version[start] != '.')
        ++start;
    major = number_at(version, start);
    minor = number_at(version, dot + 1);
    return true;
}

uint32_t estimated_size_kb(int64_t bytes) {
    if (bytes <= 0) return 0;
    // 1024 bytes give 2047 / 1024 = 1, while 1025 bytes give 2048 / 1024 = 2.
    const int64_t kb = (bytes + 1023) / 1024;
    return kb > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(kb);
}

}  // namespace crw::stub
