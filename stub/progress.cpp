/*
 * Keeps the progress dialogue alive from the thread that does the installing: each change of text
 * or position also empties the message queue, so the windows repaint between steps of the work.
 * set_status_string stamps status_tick and hold_status measures from that stamp, so the stamp
 * belongs before the hold.
 */
#include "stub/progress.h"

#include <windows.h>
#include <commctrl.h>

#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

constexpr int kStatusControl = 1011;

}  // namespace

// A closing message does not end the loop: the queue is emptied first, and the result covers
// everything taken from it.
bool pump_messages() {
    bool closing = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_DESTROY || message.message == WM_CLOSE ||
            message.message == WM_QUIT)
            closing = true;
        // IsDialogMessageA dispatches what it accepts, such as Tab and Enter, so only the messages
        // it declines are dispatched here; otherwise one would be handled twice.
        if (!IsDialogMessageA(stub_state().progress_dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return closing;
}

void set_status(const String& text) {
    HWND dialog = stub_state().progress_dialog;
    if (dialog) {
        SetDlgItemTextA(dialog, kStatusControl, text.c_str());
        UpdateWindow(dialog);
    }
    pump_messages();
}

void set_status_string(int number) {
    stub_state().status_tick = GetTickCount();
    set_status(interface_string(number));
}

void set_progress(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    HWND bar = stub_state().progress_bar;
    // Posted rather than sent, so the bar moves only when the pump_messages call below takes the
    // message out.
    if (bar) PostMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    pump_messages();
}

void hold_status(uint32_t ms) {
    const StubState& state = stub_state();
    if (state.automatic) return;
    // Unsigned subtraction stays right across the tick count's wrap-around.
    while (GetTickCount() - state.status_tick < ms) {
        pump_messages();
        Sleep(1);
    }
}

void confirm_abort() {
    StubState& state = stub_state();
    // Without a progress dialogue the background window owns the question.
    HWND owner = state.progress_dialog ? state.progress_dialog : state.background_window;
    const String text = interface_string(text::kAbortInstallationQuestion);
    const String caption = interface_string(text::kWarningTitle);
    if (MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        stub_state().outcome = Outcome::Cancelled;
        exit_stub();
    }
}

}  // namespace crw::stub
