// Selecting a language and a string, showing and editing its translation,
// the description area and "Use English default".
#include "strings/string_editor.h"
#include "strings/string_editor_texts.h"

namespace crw::editor {

// Keeps language_ either a valid index or -1. With three languages, 2 is accepted while 3 gives
// -1; with no project open, every index gives -1.
void StringEditor::select_language(int32_t language) {
    language_ = open_ && language >= 0 && language < catalogue_.language_count() ? language : -1;
}

// Same rule for entry_, but without asking whether a project is open. The other methods test for a
// negative value before they index the catalogue.
void StringEditor::select_entry(int32_t entry) {
    entry_ = entry >= 0 && entry < catalogue_.entry_count() ? entry : -1;
}

String StringEditor::shown_text() const {
    if (language_ < 0 || entry_ < 0) return String();
    return resolve_text(catalogue_.entry(entry_), language_, true);
}

bool StringEditor::multi_line() const {
    return entry_ >= 0 && (catalogue_.entry(entry_).flags & kStringMultiLine);
}

String StringEditor::description_text() const {
    if (entry_ < 0) return String();
    const InterfaceString& entry = catalogue_.entry(entry_);
    // The description and the default text are separated by one blank line; each heading brings
    // its own line break.
    return String(kDescriptionHeading) + entry.description + "\n\n" + kDefaultHeading +
           entry.default_text;
}

// Does nothing without both a language and a string selected.
void StringEditor::set_text(const String& text) {
    if (language_ < 0 || entry_ < 0) return;
    InterfaceString& entry = catalogue_.entry(entry_);
    // Entries of a damaged set may hold fewer translations than languages.
    if (entry.translations.size() <= language_) entry.translations.resize(catalogue_.language_count());
    entry.translations[language_] = text;
}

bool StringEditor::use_english_default(String& box) {
    if (entry_ < 0) {
        ui_.error(kNoStringSelected);
        return false;
    }
    const String& text = catalogue_.entry(entry_).default_text;
    if (text.empty()) {
        ui_.error(kNoEnglishDefault);
        return false;
    }
    // The edit box is filled even when no language is selected; set_text stores the text in the
    // catalogue when there is one.
    box = text;
    set_text(text);
    return true;
}

}  // namespace crw::editor
