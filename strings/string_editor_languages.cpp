// The "&Language" commands: add, rename, delete, copy and paste.
#include "strings/string_editor.h"
#include "strings/string_editor_clip.h"
#include "strings/string_editor_texts.h"

namespace crw::editor {

// Guard shared by the rename, delete and copy commands: it shows the message itself, so a caller
// just returns false.
bool StringEditor::require_language() {
    if (language_selected()) return true;
    ui_.error(kSelectLanguageFirst);
    return false;
}

// Selects the new language through the index that the catalogue returns; when adding is not
// allowed, the selection stays as it was.
bool StringEditor::add_language(const String& name) {
    if (!can_add_language()) return false;
    language_ = catalogue_.add_language(name);
    return true;
}

bool StringEditor::rename_language(const String& name) {
    if (!require_language()) return false;
    catalogue_.rename_language(language_, name);
    return true;
}

bool StringEditor::delete_language() {
    if (!require_language()) return false;
    const String question =
        String::format(kDeleteLanguageQuestion, catalogue_.language_name(language_).c_str());
    if (!ui_.ask_yes_no(question, kDeleteLanguageCaption)) return false;
    // Example: deleting index 2 of three languages leaves a count of 2, so the selection becomes
    // 1. Deleting the sole language leaves a count of 0 and the selection becomes -1, which means
    // none.
    catalogue_.remove_language(language_);
    // The language that moved into the deleted one's place, else the last.
    if (language_ >= catalogue_.language_count()) language_ = catalogue_.language_count() - 1;
    return true;
}

bool StringEditor::copy_language(LanguageClipboard& clipboard) {
    if (!require_language()) return false;
    Array<String> texts;
    // The name goes first, so the text of entry e sits at index e + 1; paste_language relies on
    // this order. What is copied is the result of resolve_text, not the raw translation.
    texts.add(catalogue_.language_name(language_));
    for (int32_t e = 0; e < catalogue_.entry_count(); ++e)
        texts.add(resolve_text(catalogue_.entry(e), language_, true));
    if (!clipboard.put(encode_text_list(texts))) {
        ui_.error(kOperationFailed);
        return false;
    }
    return true;
}

bool StringEditor::paste_language(LanguageClipboard& clipboard) {
    if (!can_add_language()) return false;
    String data;
    Array<String> texts;
    // Decoding runs after a successful get, and both are tested before the catalogue is touched,
    // so a refused paste adds no language.
    if (!clipboard.get(data) || !decode_text_list(data.bytes(), data.length(), texts)) {
        ui_.error(kClipboardHasNoLanguage);
        return false;
    }
    const int32_t language = catalogue_.add_language(texts[0]);
    // Texts beyond the catalogue's entries are dropped; entries beyond the
    // texts keep an empty translation.
    for (int32_t e = 0; e < catalogue_.entry_count() && e + 1 < texts.size(); ++e)
        catalogue_.entry(e).translations[language] = texts[e + 1];
    language_ = language;
    return true;
}

}  // namespace crw::editor
