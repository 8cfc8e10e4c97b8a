// Registry value data from any source through every decoder: the first byte
// picks the value type, the rest is the data.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "core/registry_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size == 0 || size > 1 << 20) return 0;
    uint32_t type = data[0] % 12;
    crw::String bytes(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1));
    crw::String text;
    int32_t number = 0;
    double value = 0;
    crw::RegPoint point;
    crw::RegRect rect;
    if (crw::decode_text(type, bytes, text) && text.length() > bytes.length()) std::abort();
    crw::decode_number(type, bytes, number);
    crw::decode_double(type, bytes, value);
    // A decoded point or rectangle must encode back to an equal value.
    if (crw::decode_point(type, bytes, point)) {
        crw::RegPoint again;
        if (!crw::decode_point(crw::kRegTypeText, crw::encode_point(point), again) || !(again == point)) std::abort();
    }
    if (crw::decode_rect(type, bytes, rect)) {
        crw::RegRect again;
        if (!crw::decode_rect(crw::kRegTypeText, crw::encode_rect(rect), again) || !(again == rect)) std::abort();
    }
    return 0;
}
