// Pieces of the installation's main sequence that live in their own files:
// the directory loop and the small helpers the steps share.
#pragma once
#include "core/string.h"
#include "stub/command_line.h"

namespace crw::stub {

// Ends the installation with `outcome` (through exit_stub).
[[noreturn]] void stop_installation(Outcome outcome);
// A message box owned by the progress dialogue or the background window.
int message_box(const String& text, const String& caption, unsigned style);
// Step 10: install_dir from /D: or the archive; created at once in automatic
// mode or without AskPath, otherwise chosen and checked in ChooseDirDlg.
void choose_install_directory();

}  // namespace crw::stub
