/*
 * Builds the table of final interface texts, indexed by string number and then by language. Each
 * text is resolved first and has its build tags replaced afterwards, so tags in the resolved text
 * are covered too.
 */
#include "strings/string_table.h"

namespace crw {

Array<Array<String>> resolve_string_table(const StringCatalogue& catalogue,
                                          const BuildTagValues& tags) {
    Array<Array<String>> table;
    const int32_t languages = catalogue.language_count();
    // One row more than the highest number, since numbering starts at 0: a highest number of 5
    // needs six rows.
    table.resize(catalogue.highest_number() + 1);
    for (int32_t number = 0; number <= catalogue.highest_number(); ++number) {
        Array<String>& texts = table[number];
        texts.resize(languages);
        const InterfaceString* entry = catalogue.find_string(number);
        // The row was sized above, so a gap in the numbering still has a slot for each language.
        if (!entry) continue;
        for (int32_t language = 0; language < languages; ++language)
            texts[language] = replace_build_tags(resolve_text(*entry, language, false), tags);
    }
    return table;
}

}  // namespace crw
