#include "stub/dialogs.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "core/fatal.h"
#include "stub/dialog_ids.h"
#include "stub/dialog_template_expansion.h"
#include "stub/dialog_templates.h"
#include "stub/progress.h"
#include "stub/shell_functions.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

// Together with the terminator this makes 260 characters, the value of MAX_PATH.
constexpr int kMaxDirectoryLength = 259;

// The full template of a compact one. The dialogue functions read a
// template only while they create the dialogue, so one buffer serves all.
const DLGTEMPLATE* as_template(const unsigned char* compact, int length) {
    alignas(4) static uint16_t words[(dialog_templates::kLargestTemplateBytes + 1) / 2];
    return static_cast<const DLGTEMPLATE*>(expand_dialog_template(compact, length, words));
}

template <int Length>
const DLGTEMPLATE* as_template(const unsigned char (&compact)[Length]) {
    return as_template(compact, Length);
}

void set_text(HWND dialog, int id, int number) {
    SetDlgItemTextA(dialog, id, interface_string(number).c_str());
}

// Centres a window on the screen; one larger than the screen is reduced to
// the screen's size in that direction and placed at its edge.
void centre_on_screen(HWND window) {
    // On a screen 1024 pixels wide, a 400 pixel window goes to x = (1024 - 400) / 2 = 312, while a
    // 1200 pixel one is cut to 1024 and stays at x = 0. Width and height are treated separately,
    // so a window can be reduced in one direction and centred in the other.
    RECT r;
    GetWindowRect(window, &r);
    const int screen_w = GetSystemMetrics(SM_CXSCREEN);
    const int screen_h = GetSystemMetrics(SM_CYSCREEN);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    int x = 0, y = 0;
    if (w > screen_w) w = screen_w; else x = (screen_w - w) / 2;
    if (h > screen_h) h = screen_h; else y = (screen_h - h) / 2;
    SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

String control_text(HWND dialog, int id) {
    // GetDlgItemTextA cuts longer text to the buffer and terminates it. If the call fails, the
    // zeroed buffer yields an empty string.
    char buffer[kMaxDirectoryLength + 2] = {0};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// ---- Language

void relabel_language_buttons(HWND dialog) {
    set_text(dialog, CRX_ID_CONTINUE, text::kContinueButton);
    set_text(dialog, CRX_ID_ABORT, text::kAbortButton);
}

void take_language_selection(HWND dialog) {
    StubState& state = stub_state();
    // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected; the first language is then
    // taken. The row number serves directly as the language index, so the list box must keep the
    // names in the order they were added.
    LRESULT selected = SendDlgItemMessageA(dialog, CRX_ID_LANGUAGES, LB_GETCURSEL, 0, 0);
    const int32_t count = state.languages.size();
    if (selected < 0) selected = 0;
    if (selected >= count) selected = count - 1;
    state.language = static_cast<int>(selected);
}

INT_PTR CALLBACK language_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            for (const String& name : stub_state().languages)
                SendDlgItemMessageA(dialog, CRX_ID_LANGUAGES, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(name.c_str()));
            // Selecting a row by message sends no LBN_SELCHANGE, so neither the language nor the
            // button labels change here. The buttons keep the template's labels until the user
            // picks a row.
            SendDlgItemMessageA(dialog, CRX_ID_LANGUAGES, LB_SETCURSEL, 0, 0);
            centre_on_screen(dialog);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const int code = HIWORD(wparam);
            if (id == CRX_ID_LANGUAGES && code == LBN_SELCHANGE) {
                take_language_selection(dialog);
                relabel_language_buttons(dialog);
            } else if ((id == CRX_ID_LANGUAGES && code == LBN_DBLCLK) || id == CRX_ID_CONTINUE) {
                // The selection is read again on closing, so that accepting the preselected first
                // row without touching the list still records a language.
                take_language_selection(dialog);
                EndDialog(dialog, CRX_ID_CONTINUE);
            } else if (id == CRX_ID_ABORT) {
                EndDialog(dialog, CRX_ID_ABORT);
            }
            return TRUE;  // Escape (IDCANCEL) and the close box do nothing
        }
        default:
            return FALSE;
    }
}

// ---- Licence and read-me

struct TextDialog {
    // Borrowed, not owned: the caller's string must live until the modal call returns, which it
    // does because the dialogue is run inside that call.
    const String* text;
    int caption, top, accept, reject;
};

INT_PTR CALLBACK text_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto* d = reinterpret_cast<const TextDialog*>(lparam);
            SetWindowTextA(dialog, interface_string(d->caption).c_str());
            SetDlgItemTextA(dialog, CRX_ID_TEXT, d->text->c_str());
            set_text(dialog, CRX_ID_TOP_TEXT, d->top);
            set_text(dialog, CRX_ID_CONTINUE, d->accept);
            set_text(dialog, CRX_ID_ABORT, d->reject);
            centre_on_screen(dialog);
            // Returning FALSE after setting the focus keeps Windows from moving it to the first
            // control. The other procedures return TRUE and leave the focus to Windows.
            SetFocus(GetDlgItem(dialog, CRX_ID_CONTINUE));
            return FALSE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            // The button's identifier becomes the result of the modal call, which run_text_dialog
            // compares with CRX_ID_CONTINUE.
            if (id == CRX_ID_CONTINUE || id == CRX_ID_ABORT) EndDialog(dialog, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

bool run_text_dialog(const DLGTEMPLATE* dialog_template, const TextDialog& d) {
    const StubState& state = stub_state();
    return DialogBoxIndirectParamA(state.instance, dialog_template,
                                   state.background_window, text_procedure,
                                   reinterpret_cast<LPARAM>(&d)) == CRX_ID_CONTINUE;
}

// ---- Installation directory

int CALLBACK browse_callback(HWND browser, UINT message, LPARAM, LPARAM data) {
    // The folder tree can take a selection once the browser reports that it is initialised. TRUE
    // in wparam says that data is a path string and not an item list.
    if (message == BFFM_INITIALIZED) {
        centre_on_screen(browser);
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    }
    return 0;
}

// The shell's folder browser rooted at the computer view; a chosen folder
// replaces the edit text. The browser needs COM on this thread.
void browse_for_directory(HWND dialog) {
    const bool com_ready = SUCCEEDED(shell::co_initialize());
    const String current = control_text(dialog, CRX_ID_DIRECTORY);
    const String title = interface_string(text::kChooseInstallationDirectory);
    LPITEMIDLIST root = nullptr;
    shell::special_folder_location(dialog, CSIDL_DRIVES, &root);
    BROWSEINFOA info{};
    info.hwndOwner = dialog;
    info.pidlRoot = root;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browse_callback;
    info.lParam = reinterpret_cast<LPARAM>(current.c_str());
    LPITEMIDLIST chosen = shell::browse_for_folder(&info);
    if (chosen) {
        char path[MAX_PATH + 1] = {0};
        if (shell::path_from_id_list(chosen, path)) SetDlgItemTextA(dialog, CRX_ID_DIRECTORY, path);
        shell::co_task_mem_free(chosen);
    }
    if (root) shell::co_task_mem_free(root);
    if (com_ready) shell::co_uninitialize();
}

INT_PTR CALLBACK directory_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            // WM_COMMAND does not carry the creation parameter, so the pointer to the caller's
            // string is kept in the window's user data for the Continue button.
            SetWindowLongPtrA(dialog, GWLP_USERDATA, lparam);
            const auto* directory = reinterpret_cast<const String*>(lparam);
            SetWindowTextA(dialog, interface_string(text::kChooseDirectoryTitle).c_str());
            set_text(dialog, CRX_ID_TOP_TEXT, text::kChooseInstallationDirectory);
            set_text(dialog, CRX_ID_CONTINUE, text::kContinueButton);
            set_text(dialog, CRX_ID_ABORT, text::kAbortButton);
            set_text(dialog, CRX_ID_BROWSE, text::kBrowseButton);
            // EM_LIMITTEXT restricts what the user enters, not text set by SetDlgItemTextA.
            SendDlgItemMessageA(dialog, CRX_ID_DIRECTORY, EM_LIMITTEXT, kMaxDirectoryLength, 0);
            SetDlgItemTextA(dialog, CRX_ID_DIRECTORY, directory->c_str());
            centre_on_screen(dialog);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            if (id == CRX_ID_CONTINUE) {
                // The caller's string is written on Continue alone; after Abort it still holds the
                // directory it came with.
                auto* directory = reinterpret_cast<String*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
                *directory = control_text(dialog, CRX_ID_DIRECTORY);
                EndDialog(dialog, 1);
            } else if (id == CRX_ID_ABORT) {
                EndDialog(dialog, 0);
            } else if (id == CRX_ID_BROWSE) {
                browse_for_directory(dialog);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// ---- Progress

// The bar covers the frame control: one pixel further left and up, three
// pixels wider and higher.
HWND create_progress_bar(HWND dialog) {
    // A child window is placed in its parent's client coordinates, so the frame's screen rectangle
    // is converted first, as two points. A frame from 10 to 210 across gives a bar at x = 9 with a
    // width of 203.
    RECT frame;
    GetWindowRect(GetDlgItem(dialog, CRX_ID_BAR_FRAME), &frame);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, frame.left - 1,
                               frame.top - 1, frame.right - frame.left + 3,
                               frame.bottom - frame.top + 3, dialog, nullptr,
                               stub_state().instance, nullptr);
    // With a range of 0 to 100, positions sent to the bar are percentages.
    if (bar) SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    return bar;
}

INT_PTR CALLBACK progress_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            centre_on_screen(dialog);
            // This runs inside CreateDialogIndirectParamA, so progress_bar is set before
            // progress_dialog. It is null if the bar could not be created, and the dialogue opens
            // without one.
            stub_state().progress_bar = create_progress_bar(dialog);
            SetWindowTextA(dialog, interface_string(text::kProgressWindowTitle).c_str());
            set_text(dialog, CRX_ID_TOP_TEXT, text::kProgressWindowTopText);
            set_text(dialog, CRX_ID_ABORT, text::kAbortButton);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == CRX_ID_ABORT) confirm_abort();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

bool run_language_dialog() {
    const StubState& state = stub_state();
    return DialogBoxIndirectParamA(state.instance, as_template(dialog_templates::LanguageDlg),
                                   state.background_window, language_procedure,
                                   0) == CRX_ID_CONTINUE;
}

bool run_licence_dialog(const String& text) {
    return run_text_dialog(as_template(dialog_templates::LicenseDlg), {&text, text::kEULATitle, text::kEULAInstructions,
                                             text::kEULAAcceptButton, text::kEULARejectButton});
}

bool run_readme_dialog(const String& text) {
    return run_text_dialog(as_template(dialog_templates::ReadmeDlg), {&text, text::kReadmeTitle, text::kReadmeInstructions,
                                            text::kContinueButton, text::kAbortButton});
}

bool run_choose_directory_dialog(String& directory) {
    const StubState& state = stub_state();
    // Continue ends the dialogue with 1 and Abort with 0; a creation failure gives no 1 either and
    // so counts as Abort.
    return DialogBoxIndirectParamA(state.instance, as_template(dialog_templates::ChooseDirDlg),
                                   state.background_window, directory_procedure,
                                   reinterpret_cast<LPARAM>(&directory)) == 1;
}

void open_progress_dialog() {
    StubState& state = stub_state();
    // The progress bar's window class must be registered before the dialogue is created, because
    // the bar is made while WM_INITDIALOG is handled.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    state.progress_dialog =
        CreateDialogIndirectParamA(state.instance, as_template(dialog_templates::ProgressDlg),
                                   state.background_window, progress_procedure, 0);
    if (!state.progress_dialog) CRW_INTERNAL_ERROR("crx");
    ShowWindow(state.progress_dialog, SW_SHOW);
    // Paints the dialogue at once instead of waiting for the message loop, so it is visible even
    // if the caller goes straight on to long work.
    UpdateWindow(state.progress_dialog);
}

void close_progress_dialog() {
    StubState& state = stub_state();
    // Destroying the dialogue destroys the bar as its child, so that handle is just cleared. With
    // both handles null a second call does nothing.
    if (state.progress_dialog) DestroyWindow(state.progress_dialog);
    state.progress_dialog = nullptr;
    state.progress_bar = nullptr;
}

}  // namespace crw::stub
