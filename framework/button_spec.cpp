/*
 * Splits button texts into caption, tip and default flag, one text at a time or a whole array in
 * the same order.
 */
#include "framework/button_spec.h"

namespace crw::framework {

ButtonSpec parse_button_spec(const String& text) {
    ButtonSpec spec;
    const int32_t marker = text.find(kTipMarker);
    if (marker == String::kNotFound) {
        spec.caption = text;
    } else {
        spec.caption = text.substr(0, marker);
        spec.tip = text.substr(marker + static_cast<int32_t>(sizeof kTipMarker) - 1);
    }
    // Tested after the split, so a marker character at the start of the tip does not make the
    // button a default one.
    if (!spec.caption.empty() && spec.caption[0] == kDefaultMarker) {
        spec.is_default = true;
        spec.caption.erase(0, 1);
    }
    return spec;
}

Array<ButtonSpec> parse_button_specs(const Array<String>& texts) {
    Array<ButtonSpec> specs;
    for (const String& text : texts) specs.add(parse_button_spec(text));
    return specs;
}

}  // namespace crw::framework
