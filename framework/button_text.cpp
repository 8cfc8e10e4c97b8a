/*
 * Turns button texts into caption, tip and default flag; the array version keeps the order, so an
 * index still refers to the caller's text.
 */
#include "framework/button_text.h"

namespace crw::framework {

ButtonText parse_button_text(const String& text) {
    ButtonText spec;
    const int32_t marker = text.find(kTipMarker);
    if (marker == String::kNotFound) {
        spec.caption = text;
    } else {
        spec.caption = text.substr(0, marker);
        // The array's size counts its closing zero byte, hence the minus one: in "OK~!~Save" the
        // tip starts at 2 + 4 - 1 = 5.
        spec.tip = text.substr(marker + static_cast<int32_t>(sizeof kTipMarker) - 1);
    }
    if (!spec.caption.empty() && spec.caption[0] == kDefaultMarker) {
        spec.is_default = true;
        spec.caption.erase(0, 1);
    }
    return spec;
}

Array<ButtonText> parse_button_texts(const Array<String>& texts) {
    Array<ButtonText> specs;
    for (const String& text : texts) specs.add(parse_button_text(text));
    return specs;
}

}  // namespace crw::framework
