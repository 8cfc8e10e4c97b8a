/*
 * Compares the parameter letters of each translation with those of its default text and stops at
 * the first translation that does not fit.
 */
#include "strings/parameter_check.h"

namespace crw {

String parameter_signature(const String& text) {
    String signature;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.length()) break;  // a lone '%' at the end names nothing
        if (text[i + 1] != '%') signature.append_char(text[i + 1]);
        ++i;  // step over the character taken, or over the second '%' of "%%"
    }
    return signature;
}

bool check_parameters(const StringCatalogue& catalogue, ParameterMismatch& mismatch) {
    for (int32_t e = 0; e < catalogue.entry_count(); ++e) {
        const InterfaceString& entry = catalogue.entry(e);
        const String expected = parameter_signature(entry.default_text);
        for (int32_t language = 0; language < catalogue.language_count(); ++language) {
            // Fetched raw so that a missing translation stays blank and is skipped instead of
            // being replaced by the default.
            const String translation = resolve_text(entry, language, true);
            if (translation.is_blank()) continue;
            const String found = parameter_signature(translation);
            const int32_t first_difference = found.compare(expected, false);
            // A difference at the end of found means it is merely shorter: "c" against "cs"
            // differs at 1, its length, and passes. "csd" against "cs" differs at 2, below its
            // length 3, and is rejected.
            if (first_difference >= 0 && first_difference < found.length()) {
                mismatch.language = language;
                mismatch.entry_index = e;
                mismatch.parameter = first_difference;
                mismatch.entry = &entry;
                return false;
            }
        }
    }
    return true;
}

}  // namespace crw
