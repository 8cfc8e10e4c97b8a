// Windows backend of the fatal-error display: a topmost, task-modal message box
// with the hand (error) icon and the arrow cursor, then exit code 1.
#include <windows.h>

#include "core/fatal.h"

namespace crw {

void show_fatal_and_exit(const char* caption, const char* text, void* owner) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    MessageBoxA(static_cast<HWND>(owner), text, caption,
                MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
    ExitProcess(1);
}

void exit_at_once(int code) { ExitProcess(code); }

}  // namespace crw
