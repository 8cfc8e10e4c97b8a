// Decoding of registry value data with explicit checks.
#include "core/registry_values.h"

#include <cstdlib>
#include <cstring>

#include "core/byte_cursor.h"

namespace crw {

// Left lies above right and top above bottom, so no rectangle with ordered edges equals it, and a
// stored "0,0,0,0" can be told from a missing one.
RegRect empty_rect() {
    RegRect rect;
    rect.left = 0x7FFFFFFF;
    rect.top = 0x7FFFFFFF;
    rect.right = static_cast<int32_t>(0x80000000u);
    rect.bottom = static_cast<int32_t>(0x80000000u);
    return rect;
}

bool is_known_value_type(uint32_t type) {
    return type == kRegTypeText || type == kRegTypeExpandText || type == kRegTypeBinary ||
           type == kRegTypeNumber || type == kRegTypeMultiText;
}

bool decode_text(uint32_t type, const String& data, String& text) {
    if (!is_known_value_type(type)) return false;
    text = data;
    // Binary and number data keep a final zero byte, which is part of the value there. Of text
    // data only one zero is removed, so a REG_MULTI_SZ ending in two keeps the first.
    bool text_type = type == kRegTypeText || type == kRegTypeExpandText || type == kRegTypeMultiText;
    // Data written by other programs may lack the terminating zero.
    if (text_type && text.length() > 0 && text[text.length() - 1] == 0) text.set_length(text.length() - 1);
    return true;
}

bool decode_number(uint32_t type, const String& data, int32_t& value) {
    // The length decides, not the type: four bytes of REG_BINARY or of a text type are read as a
    // number too.
    if (!is_known_value_type(type) || data.length() != 4) return false;
    ByteCursor cursor(data.bytes(), data.length());
    value = cursor.read_i32();
    return cursor.ok();
}

namespace {
// A signed decimal integer at `at`; moves `at` behind it. Refuses empty digit
// runs and values outside 32 bits.
bool parse_int(const String& text, int32_t& at, int32_t& value) {
    bool negative = false;
    if (at < text.length() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t magnitude = 0;
    int32_t digits = 0;
    while (at < text.length() && text[at] >= '0' && text[at] <= '9') {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the digit
        // run is. 2147483648 itself passes, because with a minus sign it is the smallest 32-bit
        // integer.
        if (magnitude > 0x80000000LL) return false;
        ++at;
        ++digits;
    }
    if (digits == 0) return false;
    int64_t signed_value = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus sign.
    if (signed_value > 0x7FFFFFFF) return false;
    value = static_cast<int32_t>(signed_value);
    return true;
}

// "%d,%d,..." with exactly `count` numbers, nothing else but blanks around.
bool parse_list(uint32_t type, const String& data, int32_t* values, int count) {
    String text;
    if (!decode_text(type, data, text)) return false;
    text.trim();
    int32_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Blanks are skipped after a comma but not before it: "10, 20" is accepted, "10 ,20"
            // is refused.
            if (at >= text.length() || text[at] != ',') return false;
            ++at;
        }
        while (at < text.length() && text[at] == ' ') ++at;
        if (!parse_int(text, at, values[i])) return false;
    }
    // Anything left over fails, so a rectangle's four numbers do not pass as a point.
    return at == text.length();
}
}  // namespace

bool decode_double(uint32_t type, const String& data, double& value) {
    if (!is_known_value_type(type)) return false;
    if (type == kRegTypeBinary && data.length() == 8) {
        // The bytes are copied because the data need not be aligned for a double.
        std::memcpy(&value, data.data(), 8);
        return true;
    }
    String text;
    // Binary data of another length and REG_DWORD values are never tried as decimal text.
    if (type == kRegTypeBinary || type == kRegTypeNumber || !decode_text(type, data, text)) return false;
    text.trim();
    if (text.empty()) return false;
    // The String keeps a terminating zero, so strtod stays inside it; an
    // embedded zero ends the number early and is caught by the end check.
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.length()) return false;
    value = parsed;
    return true;
}

bool decode_point(uint32_t type, const String& data, RegPoint& point) {
    // The numbers go into a local array first, as parse_list may fail after storing some of them;
    // `point` changes only on success. decode_rect works the same way.
    int32_t values[2];
    if (!parse_list(type, data, values, 2)) return false;
    point.x = values[0];
    point.y = values[1];
    return true;
}

bool decode_rect(uint32_t type, const String& data, RegRect& rect) {
    int32_t values[4];
    if (!parse_list(type, data, values, 4)) return false;
    rect.left = values[0];
    rect.top = values[1];
    rect.right = values[2];
    rect.bottom = values[3];
    return true;
}

String encode_point(const RegPoint& point) { return String::format("%d,%d", point.x, point.y); }

// parse_list reads this back for all 32-bit values, including the two extremes that empty_rect
// uses.
String encode_rect(const RegRect& rect) {
    return String::format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace crw
