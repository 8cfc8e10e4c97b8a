/*
 * Turns the launch parameters into file paths, a window title and the first selection, and
 * brackets the life of the editor. begin_editing loads the preferences and opens a project;
 * leave_editor closes it and saves them. Both derive the preference path from the same launch
 * data, so they must be given the same values to read and write one file.
 */
#include "strings/string_editor_launch.h"

#include "strings/string_editor_texts.h"
#include "strings/string_set.h"

namespace crw::editor {

String preferences_file(const EditorLaunch& launch) {
    return join(launch.folder, launch.from_builder ? kPrefsFileFromBuilder : kPrefsFileStandAlone);
}

// Works on a copy of the name: a blank one such as "  " trims to empty and gives default.str in
// the builder's folder.
String string_set_file(const EditorLaunch& launch) {
    String name = launch.string_set;
    name.trim();
    return join(launch.folder, name.empty() ? String(kStringSetDefaultName) : name);
}

String window_title(const EditorLaunch& launch) {
    return launch.title.empty() ? String(kDefaultTitle) : launch.title;
}

void begin_editing(StringEditor& editor, const EditorLaunch& launch) {
    // Must come before opening: open_project_file applies the lock preference and records the
    // project's folder and path, which a later load would overwrite.
    load_preferences(preferences_file(launch), editor.preferences());
    if (launch.from_builder && editor.open_project_file(string_set_file(launch))) {
        // Without a position the editor keeps its own first selection.
        if (launch.language >= 0) editor.select_language(launch.language);
        // An index past the last entry clears the selection instead of failing.
        if (launch.entry >= 0) editor.select_entry(launch.entry);
        return;
    }
    editor.start();
}

bool leave_editor(StringEditor& editor, const EditorLaunch& launch) {
    // Closing comes first because saving under a new name changes the preferences written next.
    if (!editor.close_project()) return false;
    save_preferences(preferences_file(launch), editor.preferences());
    return true;
}

EditorCommandState command_state(StringEditor& editor) {
    EditorCommandState state;
    state.save = editor.project_open();
    state.add_language = editor.can_add_language();
    state.language_commands = editor.language_selected();
    state.auto_save_checked = editor.preferences().auto_save_project;
    return state;
}

}  // namespace crw::editor
