// The string editor's model: the open project (a string set file loaded into
// the catalogue), its project commands, the language commands and the
// editing of one translation. The window only shows this state and calls
// these functions; tests call them directly.
//
// Project commands (string_editor_project.cpp): a project is open after
// "new" (unnamed, no languages) or "open"; closing runs the change test, which
// saves the catalogue into the temporary file in the editor's folder and
// compares it with the project file. Language commands
// (string_editor_languages.cpp) and translation editing
// (string_editor_text.cpp) work on the selected language and entry.
#pragma once
#include <cstdint>

#include "core/file.h"
#include "core/string.h"
#include "strings/catalogue.h"
#include "strings/string_editor_prefs.h"
#include "strings/string_editor_ui.h"

namespace crw::editor {

class StringEditor {
public:
    // `folder` holds the change test's temporary file (the builder's folder).
    StringEditor(StringCatalogue& catalogue, EditorUi& ui, const String& folder);
    ~StringEditor();
    StringEditor(const StringEditor&) = delete;
    StringEditor& operator=(const StringEditor&) = delete;

    EditorPreferences& preferences() { return prefs_; }
    StringCatalogue& catalogue() { return catalogue_; }

    // --- Project (string_editor_project.cpp) ---
    bool project_open() const { return open_; }
    // Empty while the project has no file name.
    const String& project_path() const { return path_; }
    // Each returns true when it did what it says; false when the user
    // cancelled or it failed (after its message).
    bool new_project();
    bool open_project();                   // asks for the file
    bool open_project_file(const String& path);
    bool save_project();                   // asks for a name when it has none
    bool save_project_as();
    // Closes the open project after the change test and, for a changed one,
    // the question (or AutoSaveProject). True when no project is open
    // afterwards; false when the user cancelled or the save failed.
    bool close_project();
    // The start command: with AutoOpenProject and a LastOpenProject, opens
    // that; otherwise begins a new project. Nothing when a project is open.
    void start();
    // The change test.
    bool has_changes();
    void toggle_auto_save() { prefs_.auto_save_project = !prefs_.auto_save_project; }
    // The question of a changed project being closed.
    String save_changes_question() const;

    // --- Selection and text (string_editor_text.cpp) ---
    // Selects by index; -1 for none. An index out of range selects none.
    void select_language(int32_t language);
    void select_entry(int32_t entry);
    int32_t selected_language() const { return language_; }
    int32_t selected_entry() const { return entry_; }
    // The raw translation of the selected entry for the selected language.
    String shown_text() const;
    // Whether the selected entry is edited in a multi-line box.
    bool multi_line() const;
    // The description area of the selected entry ("" when none).
    String description_text() const;
    // Stores the edit box's text as the translation (nothing without a
    // selected language and entry).
    void set_text(const String& text);
    // "Use English default": the default replaces the text; false (after its
    // message) without a selected string or with an empty default.
    bool use_english_default(String& box);

    // --- Languages (string_editor_languages.cpp) ---
    bool can_add_language() const { return open_; }
    bool language_selected() const { return open_ && language_ >= 0; }
    // Adds a language named `name`, selected afterwards.
    bool add_language(const String& name);
    bool rename_language(const String& name);
    bool delete_language();          // asks first
    bool copy_language(LanguageClipboard& clipboard);
    bool paste_language(LanguageClipboard& clipboard);

private:
    bool save_to(const String& path);
    bool write_project(const String& path);
    bool saved_file_matches(const String& path);
    bool unchanged_against(File& project);
    void begin_project(const String& path);
    void end_project();
    void lock(const String& path);
    void unlock();
    bool require_language();

    StringCatalogue& catalogue_;
    EditorUi& ui_;
    String folder_;
    EditorPreferences prefs_;
    bool open_ = false;
    String path_;
    File lock_;  // the project file, held open with LockProject
    int32_t language_ = -1;
    int32_t entry_ = -1;
};

// The backup name of `path`: its extension (from the last '.' after the
// last backslash) replaced by "BAK", or ".BAK" appended without one.
String backup_name(const String& path);

}  // namespace crw::editor
