/*
 * Makes the media-size dialog's decisions without any window calls. The product's size picks the
 * first choice; after that the choice and the typed number decide what is enabled and what Begin
 * returns, both reading the number through custom_field_value.
 */
#include "builder/krat_media_size.h"

namespace crw::krat {

MediaChoice initial_media_choice(int64_t media_size) {
    if (media_size == 0 || media_size == kMediaSingle) return MediaChoice::Single;
    if (media_size == kMediaFloppy) return MediaChoice::Floppy;
    if (media_size == kMediaCdRom) return MediaChoice::CdRom;
    // A size that equals no preset, such as 1000000, counts as custom.
    return MediaChoice::Custom;
}

String initial_custom_text(uint32_t custom_media_size) {
    if (custom_media_size == 0) return String();
    return String::format("%d", static_cast<int32_t>(custom_media_size));
}

// Stops at the first non-digit: "12ab" gives 12 and "-5" gives 0. Checking after each digit keeps
// the 64-bit value from overflowing; "3000000000" gives 2147483647.
int32_t custom_field_value(const String& text) {
    int64_t value = 0;
    for (int32_t i = 0; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMediaSingle) return kMediaSingle;
    }
    return static_cast<int32_t>(value);
}

MediaEnabling media_enabling(MediaChoice choice, const String& custom_text) {
    MediaEnabling enabling;
    enabling.number_field = choice == MediaChoice::Custom;
    enabling.begin = !(choice == MediaChoice::Custom && custom_field_value(custom_text) < 1);
    enabling.prefix_field = choice != MediaChoice::Single;
    return enabling;
}

int32_t media_result(MediaChoice choice, const String& custom_text) {
    switch (choice) {
        case MediaChoice::Single: return kMediaSingle;
        case MediaChoice::Floppy: return kMediaFloppy;
        case MediaChoice::CdRom: return kMediaCdRom;
        case MediaChoice::Custom: return custom_field_value(custom_text);
        default: return -1;
    }
}

}  // namespace crw::krat
