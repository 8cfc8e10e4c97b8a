/*
 * Fills the builder's title, version and command names into printf-style texts; "%.1f" keeps one
 * decimal, so 5.5 gives "Cratewright v5.5" in about_first_line.
 */
#include "builder/krat_texts.h"

namespace crw::krat {

String welcome_title() { return String::format(kWelcomeTitleFormat, kTitle, kVersion); }

String welcome_text() { return String::format(kWelcomeTextFormat, kTitle, kVersion); }

String about_first_line() { return String::format("%s v%.1f", kTitle, kVersion); }

String not_available_text(const char* what) {
    return String::format("%s is not available yet in this version of KRAT.", what);
}

}  // namespace crw::krat
