// The resolved interface strings that a build writes into an archive: for
// every number from 0 to the highest and every language, the resolved text
// with the build-time tags replaced.
#pragma once
#include "core/containers.h"
#include "product/text_tags.h"
#include "strings/catalogue.h"

namespace crw {

// table[number][language]: resolve_text(entry, language, false) with the
// build tags replaced; a number without an entry (30, 38) gives one empty
// text per language.
Array<Array<String>> resolve_string_table(const StringCatalogue& catalogue,
                                          const BuildTagValues& tags);

}  // namespace crw
