/*
 * Converts placements to and from their registry text and fits them to a screen, without calling
 * Windows. parse_placement() reads the fields through read_number() and accepts only a non-empty
 * rectangle, which fit_to_screen() can then shrink and move.
 */
#include "framework/window_placement.h"

#include <algorithm>

#include "core/byte_cursor.h"

namespace crw::framework {
namespace {

constexpr int32_t kFieldCount = 5;
// Longest decimal field: a sign and ten digits.
constexpr int32_t kMaxDigits = 10;

// One optionally signed decimal number; false when there is no digit, too
// many digits or a value outside 32 bits.
bool read_number(ByteCursor& cursor, int32_t& value) {
    bool negative = false;
    if (!cursor.at_end() && *cursor.current() == '-') {
        negative = true;
        cursor.read_u8();
    }
    int64_t number = 0;
    int32_t digits = 0;
    while (!cursor.at_end() && *cursor.current() >= '0' && *cursor.current() <= '9') {
        // Ten digits cannot overflow the 64-bit sum. Leading zeros count too, so eleven zeros are
        // refused.
        if (++digits > kMaxDigits) return false;
        number = number * 10 + (cursor.read_u8() - '0');
    }
    if (digits == 0) return false;
    // Negating in 64 bits lets -2147483648 pass while 2147483648 fails the range check.
    if (negative) number = -number;
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

String format_placement(const WindowPlacement& p) {
    return String::format("%d,%d,%d,%d,%d", p.left, p.top, p.right, p.bottom, p.maximized ? 1 : 0);
}

bool parse_placement(const String& text, WindowPlacement& placement) {
    ByteCursor cursor(text.bytes(), text.length());
    // Fields are collected here first, so a failure part-way leaves the caller's placement as it
    // was.
    int32_t fields[kFieldCount] = {};
    for (int32_t i = 0; i < kFieldCount; ++i) {
        if (i > 0 && cursor.read_u8() != ',') return false;
        if (!read_number(cursor, fields[i])) return false;
    }
    // Text after the fifth number makes the whole value invalid.
    if (!cursor.at_end() || !cursor.ok()) return false;
    if (fields[4] != 0 && fields[4] != 1) return false;
    if (fields[2] <= fields[0] || fields[3] <= fields[1]) return false;
    placement = {fields[0], fields[1], fields[2], fields[3], fields[4] == 1};
    return true;
}

WindowPlacement fit_to_screen(WindowPlacement p, int32_t screen_width, int32_t screen_height) {
    // Widths in 64 bits: a stored rectangle may span the whole 32-bit range.
    const int64_t room_width = static_cast<int64_t>(screen_width) + 2 * kEdgeSlack;
    const int64_t room_height = static_cast<int64_t>(screen_height) + 2 * kEdgeSlack;
    int64_t width = std::min<int64_t>(static_cast<int64_t>(p.right) - p.left, room_width);
    int64_t height = std::min<int64_t>(static_cast<int64_t>(p.bottom) - p.top, room_height);
    // On a screen 1920 wide the room is 1952. A window from 1800 to 2600 keeps its width of 800
    // and moves to 1952 - 16 - 800 = 1136, ending at 1936. As width never exceeds the room, the
    // upper limit cannot drop below -16, which clamp requires.
    int64_t left = std::clamp<int64_t>(p.left, -kEdgeSlack, room_width - kEdgeSlack - width);
    int64_t top = std::clamp<int64_t>(p.top, -kEdgeSlack, room_height - kEdgeSlack - height);
    p.left = static_cast<int32_t>(left);
    p.top = static_cast<int32_t>(top);
    p.right = static_cast<int32_t>(left + width);
    p.bottom = static_cast<int32_t>(top + height);
    return p;
}

}  // namespace crw::framework
