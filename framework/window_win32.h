// The framework's window base: a C++ object attached to its window at
// WM_NCCREATE, whose procedure only dispatches to on_message. Also the small
// services every window needs: the message pump between steps of a long
// operation and the wait cursor.
#pragma once
#include <windows.h>

#include "core/string.h"

namespace crw::framework {

class Window {
public:
    virtual ~Window() = default;
    HWND handle() const { return window_; }

protected:
    // Registers a class whose windows dispatch to their Window objects.
    static bool register_class(HINSTANCE instance, const char* class_name, HICON icon = nullptr,
                               int background = COLOR_BTNFACE + 1);
    // Creates the window with this object attached.
    bool create(HINSTANCE instance, const char* class_name, const char* title, DWORD style, DWORD ex_style,
                int x, int y, int width, int height, HWND parent, HMENU menu_or_id);
    // Handles a message; return default_message(...) for anything not handled.
    virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    LRESULT default_message(UINT message, WPARAM wparam, LPARAM lparam) {
        return DefWindowProcA(window_, message, wparam, lparam);
    }
    // Called after WM_NCDESTROY; the handle is gone.
    virtual void on_destroyed() {}

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    HWND window_ = nullptr;
};

// Processes the messages waiting in the thread's queue, passing dialogue
// messages of `dialog` (when given) through IsDialogMessage. Returns false
// when WM_QUIT was seen (it is posted again for the main loop).
bool pump_messages(HWND dialog = nullptr);

// The hourglass for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

// A window's text.
String window_text(HWND window);

// Moves and sizes a dialogue's control, given by identifier, in pixels.
void place_child(HWND dialog, int id, int x, int y, int width, int height);

// Line ends as edit and static controls want them (CR LF), and back to the
// line feeds the rest of the program keeps.
String with_crlf(const String& text);
String without_cr(const String& text);

// The default GUI font of the framework's controls.
HFONT control_font();

}  // namespace crw::framework
