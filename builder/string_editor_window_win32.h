// The string editor's window: language list, string list, the edit box
// (multi-line for multi-line entries) with its hint, "Use English default",
// the description area, and the "&File", "&Language", "&Options" and "&Help"
// menus. The window only shows the model (strings/string_editor.h) and calls
// its commands.
#pragma once
#include <windows.h>

#include "strings/catalogue.h"
#include "strings/string_editor_launch.h"

namespace crw::editor {

// Control identifiers (tests read the window through them).
inline constexpr int kLanguageListId = 301;
inline constexpr int kStringListId = 302;
inline constexpr int kSingleLineEditId = 303;
inline constexpr int kMultiLineEditId = 304;
inline constexpr int kUseDefaultId = 305;
inline constexpr int kDescriptionId = 306;
inline constexpr int kHintId = 307;

// Menu commands.
enum MenuId : int {
    kNewProject = 401, kOpenProject, kSaveProject, kSaveProjectAs, kCloseProject, kExit,
    kAddLanguage, kDeleteLanguage, kRenameLanguage, kCopyLanguage, kPasteLanguage,
    kAutoSave, kHelp,
};

// Shows the editor as a modal window over `owner` (null when stand-alone)
// until the user leaves it. Opened from the builder on a refused build,
// `launch` carries the language and entry to select.
void open_string_editor_window(HWND owner, StringCatalogue& catalogue, const EditorLaunch& launch);

}  // namespace crw::editor
