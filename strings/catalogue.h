// The interface string catalogue: the numbered texts that archives show, with
// their English defaults, and the translations of the loaded string set.
//
// One catalogue lives per builder process (interface_catalogue()); it is
// filled with the fixed entries once at start-up (add_default_strings) and
// string sets are loaded into it before each build and by the string editor.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw {

// Flag bits of an InterfaceString.
inline constexpr uint32_t kStringKeepBlank = 1;      // a blank translation stays blank
inline constexpr uint32_t kStringMultiLine = 2;      // edited in a multi-line box
inline constexpr uint32_t kStringTrimLeading = 4;    // resolved text loses leading blanks
inline constexpr uint32_t kStringTrimTrailing = 8;   // resolved text loses trailing blanks

struct InterfaceString {
    int32_t number = 0;
    String name;
    String description;
    String default_text;
    uint32_t flags = 0;
    // One text per language index; blank means "use the English default".
    Array<String> translations;
};

class StringCatalogue {
public:
    // Appends an entry (catalogue order is the order of the calls) and raises
    // the highest number when needed.
    void add_string(int32_t number, const String& name, const String& description,
                    const String& text, uint32_t flags);
    // The entry with that number (first in catalogue order), or null.
    InterfaceString* find_string(int32_t number);
    const InterfaceString* find_string(int32_t number) const;

    // -1 while the catalogue is empty.
    int32_t highest_number() const { return highest_number_; }
    int32_t entry_count() const { return entries_.size(); }
    InterfaceString& entry(int32_t index) { return entries_[index]; }
    const InterfaceString& entry(int32_t index) const { return entries_[index]; }

    // The languages of the loaded string set, known by index and name.
    int32_t language_count() const { return languages_.size(); }
    const String& language_name(int32_t index) const { return languages_[index]; }
    Array<String>& languages() { return languages_; }
    const Array<String>& languages() const { return languages_; }
    // Adds a language at the end; every entry gets an empty translation for
    // it. Returns its index.
    int32_t add_language(const String& name);
    void rename_language(int32_t index, const String& name);
    // Removes the language and its translation from every entry.
    void remove_language(int32_t index);
    // Removes every language and every translation.
    void clear_languages();

private:
    Array<InterfaceString> entries_;
    Array<String> languages_;
    int32_t highest_number_ = -1;
};

// The text of `entry` for one language. With `raw`, the stored translation
// (empty for a language index the entry has no translation for). Without it,
// a blank translation falls back to the English default (unless the entry has
// kStringKeepBlank), then flags 4 and 8 trim the result.
String resolve_text(const InterfaceString& entry, int32_t language, bool raw);

// Adds the fixed entries of the catalogue, in their catalogue order.
void add_default_strings(StringCatalogue& catalogue);

// The process-wide catalogue of the builder. Empty until the program calls
// add_default_strings on it.
StringCatalogue& interface_catalogue();

}  // namespace crw
