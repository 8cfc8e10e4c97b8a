/*
 * Shows the questions, errors and progress of a media copy in real windows. Each run_* call ends
 * up with one WindowMediaCopyUi for one copy, and the copy code calls back into it. Its boxes
 * belong to owner_, while the progress window is created on first use and kept in progress_ until
 * the destructor. The drive choice is a dialog built in memory, whose procedure fills a
 * DriveChoice on the stack of choose_drive.
 */
#include "builder/media_copy_window_win32.h"

#include "archive/media_copy_drives.h"
#include "archive/media_copy_file.h"
#include "framework/dialog_template_win32.h"
#include "framework/dialogs_win32.h"
#include "framework/progress_window_win32.h"
#include "framework/window_win32.h"

namespace crw::builder {

namespace {

using framework::ProgressWindow;

// Dialog templates can name the system's list box class by this atom instead of by a string.
constexpr WORD kListBoxClass = 0x0083;
constexpr int kDriveTextId = 230;
constexpr int kDriveListId = 231;

// Passed between choose_drive and the dialog procedure. letters is borrowed from the caller, and
// drive holds an answer only after the dialog has ended with 1.
struct DriveChoice {
    const String* letters = nullptr;
    int32_t selected = 0;
    char drive = 0;
};

void lay_out_drive_choice(HWND dialog) {
    framework::place_child(dialog, kDriveTextId, 12, 12, 300, 36);
    framework::place_child(dialog, kDriveListId, 12, 54, 300, 110);
    framework::place_child(dialog, IDOK, 120, 172, 90, 26);
    framework::place_child(dialog, IDCANCEL, 222, 172, 90, 26);
    // Client area wanted: the list ends at 12 + 300 = 312 and the buttons at 172 + 26 = 198, and a
    // margin of 12 gives 324 by 210. AdjustWindowRectEx then adds the frame and caption, moving
    // left and top below zero, so the size is taken as a difference.
    RECT frame{0, 0, 324, 210};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
}

// Takes the list's selection as the answer; false when nothing is selected.
bool take_choice(HWND dialog, DriveChoice& choice) {
    const LRESULT index = SendDlgItemMessageA(dialog, kDriveListId, LB_GETCURSEL, 0, 0);
    // The row number doubles as the position in letters: with "ACD", row 1 gives C. This holds
    // because rows are added in that order and the list has no sorting style.
    if (index == LB_ERR || index < 0 || index >= choice.letters->length()) return false;
    choice.drive = (*choice.letters)[static_cast<int32_t>(index)];
    return true;
}

INT_PTR CALLBACK drive_choice_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG stores the pointer, since dialogs receive some messages before it.
    auto* choice = reinterpret_cast<DriveChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            choice = reinterpret_cast<DriveChoice*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            lay_out_drive_choice(dialog);
            for (int32_t i = 0; i < choice->letters->length(); ++i) {
                const String item = String::format("%c:", (*choice->letters)[i]);
                SendDlgItemMessageA(dialog, kDriveListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
            SendDlgItemMessageA(dialog, kDriveListId, LB_SETCURSEL, static_cast<WPARAM>(choice->selected), 0);
            // TRUE lets the system give the focus to the first tab stop, which is the list.
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const bool double_click = id == kDriveListId && HIWORD(wparam) == LBN_DBLCLK;
            // With no row selected, OK leaves the dialog open. The caption's close button also
            // arrives as IDCANCEL, from the default dialog handling.
            if ((id == IDOK || double_click) && take_choice(dialog, *choice)) EndDialog(dialog, 1);
            if (id == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Takes the slot by reference so that the new window is stored back into progress_ and found again
// by the next call.
ProgressWindow& progress_of(void*& slot) {
    if (!slot) slot = new ProgressWindow;
    return *static_cast<ProgressWindow*>(slot);
}

framework::MessageBoxRequest box(const String& text, const String& caption, framework::BoxIcon icon) {
    framework::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    return request;
}

}  // namespace

// The cast is needed for the destructor to run, as the member is a void pointer. Null is fine when
// no progress was ever shown.
WindowMediaCopyUi::~WindowMediaCopyUi() { delete static_cast<ProgressWindow*>(progress_); }

bool WindowMediaCopyUi::choose_drive(const String& letters, int32_t preselected, char& drive) {
    DriveChoice choice;
    choice.letters = &letters;
    // A negative preselection falls back to the first row.
    choice.selected = preselected < 0 ? 0 : preselected;
    framework::DialogTemplate dialog(archive::kDriveChoiceCaption, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.add(framework::kStaticClass, archive::kDriveChoiceText, kDriveTextId, SS_LEFT);
    dialog.add(kListBoxClass, "", kDriveListId, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY);
    dialog.add(framework::kButtonClass, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.add(framework::kButtonClass, "Cancel", IDCANCEL, WS_TABSTOP);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Blocks until EndDialog, so the address of the local choice stays valid. Both 0 for a cancel
    // and -1 for a dialog that could not be created count as no choice, and drive is left
    // untouched.
    if (DialogBoxIndirectParamA(instance, dialog.get(), owner_, drive_choice_procedure,
                                reinterpret_cast<LPARAM>(&choice)) != 1)
        return false;
    drive = choice.drive;
    return true;
}

bool WindowMediaCopyUi::ask_retry(const String& text) {
    framework::MessageBoxRequest request = box(text, archive::kTransferErrorCaption, framework::BoxIcon::Error);
    request.buttons.add("`Retry");
    request.buttons.add("Abort");
    // Buttons are numbered in the order added, so only Retry gives 0.
    return framework::message_box(owner_, request) == 0;
}

void WindowMediaCopyUi::open_progress(const String& caption, const String& text) {
    progress_of(progress_).open(owner_, caption, text);
}

// Returns true to go on with the transfer and false to stop it.
bool WindowMediaCopyUi::update_progress(int64_t done, int64_t size) {
    ProgressWindow& progress = progress_of(progress_);
    // The share done, such as 50 of 200 giving 0.25. A size of 0 reports 0 and avoids a division
    // by zero.
    if (!progress.update(size > 0 ? static_cast<double>(done) / static_cast<double>(size) : 0)) return true;
    // A cancel request stands only once the user confirms it.
    if (framework::yes_no_box(progress.handle(), kTransferCancelQuestion, archive::kMediaCopyCaption)) return false;
    // The user chose to go on, so the request is withdrawn; left standing, it would bring the
    // question up again.
    progress.clear_cancel();
    return true;
}

// Closes the window but keeps the object, so a later open_progress can use it again.
void WindowMediaCopyUi::close_progress() { progress_of(progress_).close(); }

void WindowMediaCopyUi::error(const String& text) { framework::error_box(owner_, text); }

void WindowMediaCopyUi::focus_product_list() {
    if (product_list_) SetFocus(product_list_);
}

bool WindowMediaCopyUi::ask_ok_cancel(const String& text, const String& caption) {
    framework::MessageBoxRequest request = box(text, caption, framework::BoxIcon::Information);
    request.buttons.add("`OK");
    request.buttons.add("Cancel");
    return framework::message_box(owner_, request) == 0;
}

archive::VerifyChoice WindowMediaCopyUi::ask_verification(const String& text, const String& caption) {
    framework::MessageBoxRequest request = box(text, caption, framework::BoxIcon::Error);
    // The cases below depend on the order of these texts: retry the verification first, save again
    // second.
    request.buttons = archive::verify_choice_texts();
    switch (framework::message_box(owner_, request)) {
        case 0: return archive::VerifyChoice::RetryVerification;
        case 1: return archive::VerifyChoice::SaveAgain;
        default: return archive::VerifyChoice::Abort;  // also a box closed otherwise
    }
}

void WindowMediaCopyUi::information(const String& text, const String& caption) {
    framework::information_box(owner_, text, caption);
}

archive::MediaCopyResult run_copy_archive_to_media(HWND owner, HWND product_list, const StoreSession& session,
                                                   archive::TransferFile& file) {
    WindowMediaCopyUi ui(owner);
    ui.set_product_list(product_list);
    // The removable drives are looked up on each call, so the list reflects the machine at that
    // moment.
    return copy_archive_to_chosen_media(session, archive::removable_drive_letters(), ui, file);
}

archive::MediaCopyResult run_copy_archive_to_media(HWND owner, HWND product_list, const StoreSession& session) {
    // Lives on this stack frame, which outlasts the copy because the call returns only with its
    // result.
    archive::RealTransferFile file;
    return run_copy_archive_to_media(owner, product_list, session, file);
}

archive::MediaCopyResult run_copy_archive_to_drive_a(HWND owner, HWND product_list, const StoreSession& session) {
    WindowMediaCopyUi ui(owner);
    ui.set_product_list(product_list);
    archive::RealTransferFile file;
    return copy_archive_to_drive_a(session, ui, file);
}

}  // namespace crw::builder
