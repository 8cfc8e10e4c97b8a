/*
 * Runs a modeless dialog that behaves like a modal one by disabling its owner while the caller's
 * work goes on in the same thread. open() builds the dialog from an in-memory template and
 * registers it in g_current. Cancel clicks reach procedure(), which just sets cancel_, and
 * update() returns that flag after pumping messages, so the caller decides when to stop. close()
 * gives the owner back and frees g_current; the destructor calls it too.
 */
#include "framework/progress_window_win32.h"

#include <commctrl.h>

#include "framework/dialog_template_win32.h"
#include "framework/window_win32.h"

namespace crw::framework {
namespace {

// Set by open() once the window exists and cleared by close(); while it is non-null, open()
// refuses another window.
ProgressWindow* g_current = nullptr;

constexpr int kWidth = 360;
constexpr int kMargin = 12;


}  // namespace

ProgressWindow* ProgressWindow::current() { return g_current; }

INT_PTR CALLBACK ProgressWindow::procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG has stored the pointer. Dialogs receive messages such as WM_SETFONT
    // before that, hence the tests of self below.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            int y = kMargin;
            place_child(dialog, kProgressTextId, kMargin, y, kWidth, 18);
            y += 24;
            place_child(dialog, kProgressBarId, kMargin, y, kWidth, 18);
            SendDlgItemMessageA(dialog, kProgressBarId, PBM_SETRANGE32, 0, kProgressRange);
            y += 24;
            place_child(dialog, kProgressElapsedId, kMargin, y, kWidth, 18);
            y += 26;
            place_child(dialog, IDCANCEL, kMargin + (kWidth - 80) / 2, y, 80, 25);
            // The client area is 360 + 2 * 12 = 384 wide and, with y at 86 by now, 86 + 25 + 12 =
            // 123 high. AdjustWindowRectEx adds the caption and borders before the window is
            // centred.
            RECT frame{0, 0, kWidth + 2 * kMargin, y + 25 + kMargin};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE, 0);
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == IDCANCEL && self) {
                self->cancel_ = true;
                return TRUE;
            }
            return FALSE;
        // Closing counts as a cancel request; the window stays up until the operation calls
        // close().
        case WM_CLOSE:
            if (self) self->cancel_ = true;
            return TRUE;
        default:
            return FALSE;
    }
}

bool ProgressWindow::open(HWND owner, const String& caption, const String& text) {
    if (g_current) return false;
    DialogTemplate dialog(caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE);
    dialog.add(kStaticClass, text, kProgressTextId, SS_LEFT | SS_NOPREFIX);
    dialog.add_named(PROGRESS_CLASSA, "", kProgressBarId, 0);
    dialog.add(kStaticClass, elapsed_line(0), kProgressElapsedId, SS_LEFT);
    dialog.add(kButtonClass, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON);
    HINSTANCE instance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE))
                               : GetModuleHandleA(nullptr);
    window_ = CreateDialogIndirectParamA(instance, dialog.get(), owner, procedure, reinterpret_cast<LPARAM>(this));
    if (!window_) return false;
    g_current = this;
    owner_ = owner;
    // An owner that was already disabled must stay so: close() re-enables it only when this flag
    // is set.
    owner_was_enabled_ = owner && IsWindowEnabled(owner);
    if (owner_was_enabled_) EnableWindow(owner, FALSE);
    cancel_ = false;
    opened_ms_ = GetTickCount();
    clock_ = ProgressClock(opened_ms_);
    last_position_ = -1;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    pump_messages(window_);
    return true;
}

void ProgressWindow::show_elapsed(uint32_t now) {
    SetDlgItemTextA(window_, kProgressElapsedId, elapsed_line(now - opened_ms_).c_str());
}

bool ProgressWindow::update(double fraction) {
    if (!window_) return false;
    const int32_t position =
        fraction <= 0 ? 0 : fraction >= 1 ? kProgressRange : static_cast<int32_t>(fraction * kProgressRange);
    const uint32_t now = GetTickCount();
    // Repaints when the clock is due, the end is reached or the bar gains 10 positions, one
    // percent. From 500, position 509 waits for the clock while 510 shows at once.
    if (clock_.due(now, position == kProgressRange) || position - last_position_ >= kProgressRange / 100) {
        if (position != last_position_) SendDlgItemMessageA(window_, kProgressBarId, PBM_SETPOS, position, 0);
        last_position_ = position;
        show_elapsed(now);
    }
    // Pumped on each call, repaint or not, so that a Cancel click is noticed promptly.
    pump_messages(window_);
    return cancel_;
}

void ProgressWindow::set_text(const String& text) {
    if (window_) SetDlgItemTextA(window_, kProgressTextId, text.c_str());
}

uint32_t ProgressWindow::close() {
    if (!window_) return 0;
    const uint32_t open_ms = GetTickCount() - opened_ms_;
    // The owner is enabled before the dialog goes away; Windows cannot activate a disabled owner
    // and might bring another application's window forward.
    if (owner_was_enabled_) EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
    window_ = nullptr;
    if (g_current == this) g_current = nullptr;
    if (owner_ && owner_was_enabled_) SetForegroundWindow(owner_);
    return open_ms;
}

}  // namespace crw::framework
