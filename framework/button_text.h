// Buttons of the framework's message boxes are given as one text: the
// caption, the marker "~!~" and the button's tool tip (no marker: no tip).
// A caption that starts with a back-quote marks the default button.
#pragma once
#include "core/containers.h"
#include "core/string.h"

namespace crw::framework {

inline constexpr const char kTipMarker[] = "~!~";
inline constexpr char kDefaultMarker = '`';

struct ButtonText {
    String caption;  // without the default marker
    String tip;
    bool is_default = false;
};

ButtonText parse_button_text(const String& text);
Array<ButtonText> parse_button_texts(const Array<String>& texts);

}  // namespace crw::framework
