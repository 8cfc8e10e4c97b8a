/*
 * Ties each Win32 window to a C++ object. The object's address travels through window creation
 * into the window's user data, and from there the shared procedure routes messages to on_message
 * until WM_NCDESTROY cuts the link. A class has to be registered before a window of it is created,
 * since registration installs that procedure. The free functions pump messages, fetch text, place
 * controls and convert line ends.
 */
#include "framework/window_win32.h"

namespace crw::framework {

bool Window::register_class(HINSTANCE instance, const char* class_name, HICON icon, int background) {
    WNDCLASSEXA window_class{};
    if (GetClassInfoExA(instance, class_name, &window_class)) return true;
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = icon;
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour index plus one may stand in for a brush handle: COLOR_BTNFACE is 15, so the
    // default arrives as 16.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background));
    window_class.lpszClassName = class_name;
    return RegisterClassExA(&window_class) != 0;
}

bool Window::create(HINSTANCE instance, const char* class_name, const char* title, DWORD style, DWORD ex_style,
                    int x, int y, int width, int height, HWND parent, HMENU menu_or_id) {
    return CreateWindowExA(ex_style, class_name, title, style, x, y, width, height, parent, menu_or_id, instance,
                           this) != nullptr;
}

LRESULT CALLBACK Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
        self = static_cast<Window*>(create->lpCreateParams);
        // Set before on_message runs, because default_message needs the handle already for
        // WM_NCCREATE.
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // attached yet.
    if (!self) return DefWindowProcA(window, message, wparam, lparam);
    LRESULT result = self->on_message(message, wparam, lparam);
    // Detaching follows on_message, so the handler still has its handle. Nothing touches self
    // after on_destroyed.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->on_destroyed();
    }
    return result;
}

bool pump_messages(HWND dialog) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Posted again with its exit code so that the outer loop ends too.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        // A dispatched message may have destroyed the dialogue, hence IsWindow on each pass. What
        // IsDialogMessageA handled must not be dispatched again.
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

String window_text(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return String();
    String text;
    text.set_length(length);
    const int got = GetWindowTextA(window, text.data(), length + 1);
    // The reported length can exceed the real text, so it is cut to the count copied.
    text.set_length(got < 0 ? 0 : got);
    return text;
}

void place_child(HWND dialog, int id, int x, int y, int width, int height) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

String with_crlf(const String& text) {
    String out;
    for (int32_t i = 0; i < text.length(); ++i) {
        // An existing CR LF pair stays single: a LF b CR LF becomes a CR LF b CR LF.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

String without_cr(const String& text) {
    String out;
    // Drops a CR only directly before a LF; a lone or final CR stays.
    for (int32_t i = 0; i < text.length(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.length() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// A stock object, which callers need not delete.
HFONT control_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace crw::framework
