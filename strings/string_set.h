// String set files (*.STR): the languages and translations of the catalogue,
// stored in slot 0 of a GlobFile as
//   "LanguagesCount" (integer), "Languages0" ... (texts),
//   one section "S<number>" per catalogue entry in catalogue order, holding
//   "L<language index>" (text) for every language.
#pragma once
#include "core/string.h"
#include "records/settings_io.h"
#include "strings/catalogue.h"

namespace crw {

inline constexpr const char kStringSetDefaultName[] = "default.str";
inline constexpr const char kLanguagesField[] = "Languages";

// Messages of the load and save failures, with the path in place of %s.
inline constexpr const char kStringSetCannotOpen[] = "Unable to open file:\n%s";
inline constexpr const char kStringSetCorrupt[] = "Unable to load corrupt file:\n%s";
inline constexpr const char kStringSetCannotCreate[] = "Unable to create file:\n%s";

// Reads or writes (after `io`'s mode) the languages and translations. When
// reading, the language list is replaced; an entry without a section keeps
// its translations; sections of numbers outside the catalogue are ignored.
void exchange_string_set(SettingsIO& io, StringCatalogue& catalogue);

// Loads a string set file into the catalogue. False when the file cannot be
// opened or is not a string set, with the message in `message` (when given).
// Structural damage inside the record is a fatal error of the record layer.
bool load_string_set(StringCatalogue& catalogue, const String& path, String* message = nullptr);

// Writes the catalogue's languages and translations to a new file (replacing
// any file of that name). False with the message when it cannot be created.
bool save_string_set(StringCatalogue& catalogue, const String& path, String* message = nullptr);

}  // namespace crw
