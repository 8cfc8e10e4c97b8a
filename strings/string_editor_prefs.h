// The string editor's preferences, kept in its own preference file (a
// GlobFile, slot 0): the window position, the splitter, and the project
// settings of its project commands.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "records/settings_io.h"

namespace crw::editor {

inline constexpr char kPrefMainWindowPosition[] = "MainWindowPosition";
inline constexpr char kPrefSplitter[] = "SplitterPosition";
inline constexpr char kPrefAutoOpenProject[] = "AutoOpenProject";
inline constexpr char kPrefAutoSaveProject[] = "AutoSaveProject";
inline constexpr char kPrefAutoBackup[] = "AutoBackup";
inline constexpr char kPrefLockProject[] = "LockProject";
inline constexpr char kPrefProjectDir[] = "ProjectDir";
inline constexpr char kPrefLastOpenProject[] = "LastOpenProject";

struct EditorPreferences {
    String main_window_position;  // the framework's text form of a window placement
    int32_t splitter = 0;         // 0: the window's own default
    bool auto_open_project = false;
    bool auto_save_project = false;
    bool auto_backup = false;
    bool lock_project = false;
    String project_dir;
    String last_open_project;
};

// Reads or writes every preference through `io`. The editor always begins
// with the project its caller opens (or a new one), so AutoOpenProject is
// switched off both after reading and before writing.
void exchange_preferences(SettingsIO& io, EditorPreferences& prefs);

// Loads the preference file; a missing or damaged file leaves the values as
// they are (all off). False when nothing was read.
bool load_preferences(const String& path, EditorPreferences& prefs);
// Writes the preference file anew; false when it cannot be created.
bool save_preferences(const String& path, EditorPreferences& prefs);

}  // namespace crw::editor
