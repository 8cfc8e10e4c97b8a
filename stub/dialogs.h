// The installer's dialogues: language, licence, read-me, installation
// directory (modal; only their buttons act, Escape and the close box do
// nothing) and the modeless progress dialogue.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Lists the archive's languages, first one selected; a selection change sets
// the language at once and relabels the buttons. True for Continue.
bool run_language_dialog();
// The licence (LicenseDlg) or read-me (ReadmeDlg) with its texts; true when
// the first button closed it.
bool run_licence_dialog(const String& text);
bool run_readme_dialog(const String& text);
// ChooseDirDlg with `directory` in its edit field; true (with the edited
// text in `directory`) for Continue, false for Abort.
bool run_choose_directory_dialog(String& directory);
// Creates the progress dialogue with its bar and texts; sets
// progress_dialog and progress_bar.
void open_progress_dialog();
void close_progress_dialog();

}  // namespace crw::stub
