// Starting and leaving the string editor, and which of its commands are
// available: the parts of the window's life that are not drawing.
//
// From the builder the editor opens the product's string set (the StringSet
// name in the builder's folder) and may select the string and language a
// build refused; stand-alone it begins with a new project. Each way has its
// own preference file in the builder's folder.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "strings/string_editor.h"

namespace crw::editor {

struct EditorLaunch {
    String folder;            // the builder's folder
    bool from_builder = false;
    String string_set;        // the product's StringSet ("" or blank: default.str)
    int32_t language = -1;    // language index to select, -1 for none
    int32_t entry = -1;       // entry index (catalogue order) to select, -1 for none
    String title;             // "" for "String Editor"
};

String preferences_file(const EditorLaunch& launch);
String string_set_file(const EditorLaunch& launch);
String window_title(const EditorLaunch& launch);

// Loads the preferences, then opens the product's string set (from the
// builder) and selects the position; stand-alone, or when the set cannot be
// opened (after its message), runs the start command.
void begin_editing(StringEditor& editor, const EditorLaunch& launch);

// Leaving the window: closes the project (false when the user cancelled or
// the save failed: the window stays), then saves the preferences.
bool leave_editor(StringEditor& editor, const EditorLaunch& launch);

struct EditorCommandState {
    bool save = false;            // "&Save project", "Save project &as", "&Close project"
    bool add_language = false;    // "Add language", "Paste language"
    bool language_commands = false;  // "Delete language", "Rename language", "Copy language"
    bool auto_save_checked = false;  // the "Auto-save project" check mark
};
EditorCommandState command_state(StringEditor& editor);

}  // namespace crw::editor
