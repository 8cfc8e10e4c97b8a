/*
 * Keeps the interface texts and their translations in step with the list of languages. A language
 * is known only by its index, which selects both its name and its slot in each entry's
 * translations, so adding, removing or clearing languages changes both sides together.
 * resolve_text then turns an entry and a language index into the text to use.
 */
#include "strings/catalogue.h"

namespace crw {

void StringCatalogue::add_string(int32_t number, const String& name, const String& description,
                                 const String& text, uint32_t flags) {
    InterfaceString entry;
    entry.number = number;
    entry.name = name;
    entry.description = description;
    entry.default_text = text;
    entry.flags = flags;
    // Gives the new entry one empty slot per language already present, so entries may be added
    // before or after languages.
    entry.translations.resize(language_count());
    entries_.add(std::move(entry));
    if (number > highest_number_) highest_number_ = number;
}

InterfaceString* StringCatalogue::find_string(int32_t number) {
    for (InterfaceString& entry : entries_)
        if (entry.number == number) return &entry;
    return nullptr;
}

// Shares the search of the non-const overload, which modifies nothing, so the cast is harmless.
const InterfaceString* StringCatalogue::find_string(int32_t number) const {
    return const_cast<StringCatalogue*>(this)->find_string(number);
}

int32_t StringCatalogue::add_language(const String& name) {
    languages_.add(name);
    for (InterfaceString& entry : entries_) entry.translations.resize(language_count());
    return language_count() - 1;
}

void StringCatalogue::rename_language(int32_t index, const String& name) {
    languages_[index] = name;
}

// Later languages move down by one: after removing index 1, the former index 2 is 1 in both
// arrays. Indexes held by callers must be adjusted.
void StringCatalogue::remove_language(int32_t index) {
    languages_.remove(index);
    // Entries loaded from a damaged set may hold fewer translations than
    // there are languages; those simply have nothing to remove.
    for (InterfaceString& entry : entries_)
        if (index < entry.translations.size()) entry.translations.remove(index);
}

void StringCatalogue::clear_languages() {
    languages_.clear();
    for (InterfaceString& entry : entries_) entry.translations.clear();
}

String resolve_text(const InterfaceString& entry, int32_t language, bool raw) {
    String text;
    // An index outside the entry's translations, such as -1, gives an empty text, which without
    // raw falls back to the default like a blank one.
    if (language >= 0 && language < entry.translations.size()) text = entry.translations[language];
    if (raw) return text;
    if (text.is_blank() && !(entry.flags & kStringKeepBlank)) text = entry.default_text;
    const bool trim_leading = entry.flags & kStringTrimLeading;
    const bool trim_trailing = entry.flags & kStringTrimTrailing;
    if (trim_leading && trim_trailing)
        text.trim(TrimSide::Both);
    else if (trim_leading)
        text.trim(TrimSide::Left);
    else if (trim_trailing)
        text.trim(TrimSide::Right);
    return text;
}

StringCatalogue& interface_catalogue() {
    static StringCatalogue catalogue;
    return catalogue;
}

}  // namespace crw
