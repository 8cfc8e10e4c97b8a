/*
 * Loads and saves the catalogue's languages and translations as a record in slot 0 of a GlobFile.
 * Both directions pass through exchange_string_set, so the names and order of the fields are
 * defined once. The load and save functions around it open or create the file, and turn a failure
 * into a message and a false result.
 */
#include "strings/string_set.h"

#include "records/glob_file.h"
#include "records/glob_format.h"

namespace crw {

namespace {
// The message is optional, so callers may pass null and rely on the result alone.
void report(String* message, const char* format, const String& path) {
    if (message) *message = String::format(format, path.c_str());
}
}  // namespace

void exchange_string_set(SettingsIO& io, StringCatalogue& catalogue) {
    if (io.is_reading()) catalogue.languages().clear();
    io.value_list(kLanguagesField, catalogue.languages());
    // Taken after the list is exchanged, because reading has just replaced the languages.
    const int32_t languages = catalogue.language_count();
    for (int32_t e = 0; e < catalogue.entry_count(); ++e) {
        InterfaceString& entry = catalogue.entry(e);
        // Sections are named by the entry's number, not its index: number 7 with two languages
        // gives section S7 holding L0 and L1.
        if (!io.begin_section(String::format("S%d", static_cast<int>(entry.number)))) continue;
        // Reading sizes the translations to the languages; writing needs a
        // text for every language even when an entry holds fewer.
        if (io.is_reading() || entry.translations.size() < languages)
            entry.translations.resize(languages);
        for (int32_t language = 0; language < languages; ++language)
            io.value(String::format("L%d", static_cast<int>(language)),
                     entry.translations[language]);
        io.end_section();
    }
}

bool load_string_set(StringCatalogue& catalogue, const String& path, String* message) {
    GlobFile file;
    const int result = file.open(path);
    if (result == kGlobCannotOpen) {
        report(message, kStringSetCannotOpen, path);
        return false;
    }
    // A string set keeps everything in slot 0; a file without it is not one.
    if (result != kGlobOpened || !file.read_slot(0)) {
        report(message, kStringSetCorrupt, path);
        return false;
    }
    // Both failures return before this point, so they leave the catalogue unchanged.
    exchange_string_set(file, catalogue);
    file.close();
    return true;
}

bool save_string_set(StringCatalogue& catalogue, const String& path, String* message) {
    GlobFile file;
    if (!file.create(path)) {
        report(message, kStringSetCannotCreate, path);
        return false;
    }
    file.write_slot(0);
    exchange_string_set(file, catalogue);
    file.commit_slot();
    file.close();
    return true;
}

}  // namespace crw
