/*
 * Moves the editor's preferences to and from slot 0 of a GlobFile. Loading and saving share
 * exchange_preferences, where the mode of the SettingsIO decides the direction, so a field added
 * there is both read and written.
 */
#include "strings/string_editor_prefs.h"

#include "records/glob_file.h"

namespace crw::editor {

void exchange_preferences(SettingsIO& io, EditorPreferences& prefs) {
    // This assignment counts when writing, so that false is stored; the one at the end counts when
    // reading, where it overrides the loaded value.
    prefs.auto_open_project = false;
    io.value(kPrefMainWindowPosition, prefs.main_window_position);
    io.value(kPrefSplitter, prefs.splitter);
    io.value(kPrefAutoOpenProject, prefs.auto_open_project);
    io.value(kPrefAutoSaveProject, prefs.auto_save_project);
    io.value(kPrefAutoBackup, prefs.auto_backup);
    io.value(kPrefLockProject, prefs.lock_project);
    io.value(kPrefProjectDir, prefs.project_dir);
    io.value(kPrefLastOpenProject, prefs.last_open_project);
    prefs.auto_open_project = false;
}

bool load_preferences(const String& path, EditorPreferences& prefs) {
    GlobFile file;
    if (file.open(path) != kGlobOpened) return false;
    const bool read = file.read_slot(0);
    if (read) exchange_preferences(file, prefs);
    file.close();
    return read;
}

bool save_preferences(const String& path, EditorPreferences& prefs) {
    GlobFile file;
    if (!file.create(path)) return false;
    file.write_slot(0);
    exchange_preferences(file, prefs);
    // The values must be exchanged between write_slot and commit_slot.
    file.commit_slot();
    file.close();
    return true;
}

}  // namespace crw::editor
