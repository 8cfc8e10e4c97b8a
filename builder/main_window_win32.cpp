/*
 * Runs the builder's main window from creation to shutdown and answers the store and the build
 * when they need the user. create() makes the window and its controls, loads the settings into
 * session_ and fills the controls from it before the window is shown. After that, input arrives
 * through translate_shortcut and on_message. on_close takes the way back: controls into the
 * record, the session into the settings, the window position into the registry. closing_ ties
 * shutdown to the build, which sees it through window_open().
 */
#include "builder/main_window_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include "builder/krat_texts.h"
#include "core/registry.h"
#include "framework/dialogs_win32.h"
#include "framework/pickers_win32.h"
#include "framework/placement_win32.h"
#include "product/store_registry.h"
#include "product/store_settings.h"

namespace crw::krat {
namespace {

// Name of the registry value that create() reads and on_close() writes; the two must use the same
// one or the stored position is lost.
constexpr const char kMainWindowPosition[] = "MainWindowPosition";
constexpr int kStartWidth = 900;
constexpr int kStartHeight = 700;

}  // namespace

// Members are constructed in the order the class declares them, so session_ has to stay declared
// ahead of table_model_, which takes the files of its record.
MainWindow::MainWindow() : table_model_(session_.record.files), build_(*this) {}

MainWindow::~MainWindow() {
    // Libraries locked by Lock library stay loaded until the builder ends.
    for (HMODULE library : locked_libraries_) FreeLibrary(library);
}

bool MainWindow::create(HINSTANCE instance, int show) {
    instance_ = instance;
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    if (!register_class(instance, kMainWindowClass, icon)) return false;
    if (!Window::create(instance, kMainWindowClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                        CW_USEDEFAULT, CW_USEDEFAULT, kStartWidth, kStartHeight, nullptr, nullptr))
        return false;
    SetWindowTextA(handle(), kTitle);
    tips_.create(handle());
    create_controls();
    build_menu_bar();
    // The window must exist by now: this object is also the message sink for the load, and its
    // boxes take handle() as their owner. The three calls after it read what was loaded.
    load_settings(session_, *this);
    show_lists();
    show_record();
    refresh_enabling();

    framework::WindowPlacement placement;
    // Stays false when the key cannot be opened or the value cannot be read; the window then
    // appears the way the caller's show value asks.
    bool placed = false;
    if (open_key(application_key_full_path())) {
        placed = framework::read_placement_value(kMainWindowPosition, placement);
        close_key();
    }
    // The controls get their places while the window is still hidden, so it does not first appear
    // with them unplaced.
    lay_out();
    if (placed)
        framework::apply_placement(handle(), placement, true);
    else
        ShowWindow(handle(), show);
    SetForegroundWindow(handle());
    UpdateWindow(handle());
    SetFocus(controls_[static_cast<int>(ControlId::CompanyList)].control);
    framework::pump_messages();
    return true;
}

void MainWindow::welcome_if_first_start() {
    if (!session_.app.show_greeting) return;
    ShowWindow(handle(), SW_MAXIMIZE);
    UpdateWindow(handle());
    framework::MessageBoxRequest request;
    request.caption = welcome_title();
    request.text = welcome_text();
    request.buttons.add(kWelcomeHelpButton);
    request.buttons.add(kWelcomeDiveButton);
    request.bold_first_line = true;
    // Answer 0 is the button added first, so only kWelcomeHelpButton leads to the help command;
    // other answers just end the welcome.
    if (framework::message_box(handle(), request) == 0) run_command(Command::Help);
}

// Tests run from narrow to wide: the table's Ctrl+B, then F1, then the general lookup. A key taken
// by an earlier test returns true and does not reach the later ones.
bool MainWindow::translate_shortcut(const MSG& message) {
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        // The file table's own Ctrl+B: Browse for files instead of Build.
        HWND focus = GetFocus();
        const bool in_table = focus && table_.handle() && IsChild(table_.handle(), focus);
        // GetKeyState sets the top bit of a signed 16-bit value for a key held down, so a negative
        // result means pressed.
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        // Shift and Alt must be up, so Ctrl+Shift+B in the table still goes on to the general
        // lookup.
        if (in_table && ctrl && message.wParam == kKeyB && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
            run_command(Command::BrowseForFiles);
            return true;
        }
        if (message.wParam == VK_F1) {
            // F1 in a control opens its help topic.
            for (int32_t i = 0; i < kControlCount; ++i) {
                const ControlWindows& c = controls_[i];
                // IsChild covers controls made of several windows, such as a combo box whose inner
                // edit field holds the focus.
                if (focus && (focus == c.control || IsChild(c.control, focus))) {
                    open_help(control_spec(static_cast<ControlId>(i)).help_keyword);
                    return true;
                }
            }
            open_help(nullptr);
            return true;
        }
    }
    // Windows sends WM_SYSKEYDOWN instead of WM_KEYDOWN while Alt is held, so both are needed for
    // shortcuts with Alt.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    // Shortcuts work while the main window or one of its controls has the
    // focus; dialogues of their own keep their keys. The commands check their
    // own conditions (a shortcut with no product selected shows the command's
    // message), so the menu's grey items do not hold them back.
    if (GetAncestor(message.hwnd, GA_ROOT) != handle()) return false;
    const uint8_t modifiers = (GetKeyState(VK_SHIFT) < 0 ? kModShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kModCtrl : 0) |
                              (GetKeyState(VK_MENU) < 0 ? kModAlt : 0);
    const Command command = command_for_key(static_cast<uint16_t>(message.wParam), modifiers);
    if (command == Command::None) return false;
    run_command(command);
    return true;
}

// ---- MessageSink

void MainWindow::error(const String& text) { framework::error_box(handle(), text); }

void MainWindow::information(const String& text, const String& title) {
    framework::information_box(handle(), text, title);
}

bool MainWindow::ask_yes_no(const String& text, const String& title) {
    return framework::yes_no_box(handle(), text, title);
}

bool MainWindow::ask_name(const String& title, const String& prompt, int32_t max_length, String& name) {
    // Text left in name by the caller is dropped before the prompt receives it.
    name.clear();
    return framework::prompt_box(handle(), title, prompt, max_length, name);
}

bool MainWindow::choose_file(const FileDialogRequest& request, String& path) {
    framework::FilePickRequest pick;
    pick.title = request.title;
    pick.filter = request.filter;
    pick.default_extension = request.default_extension;
    pick.initial_file = request.initial_file;
    pick.save = request.save;
    return framework::pick_file(handle(), pick, path);
}

void MainWindow::show_text(const String& title, const String& text) { framework::text_window(handle(), title, text); }

// row and column count only for FileSpecCell; the other targets ignore them.
void MainWindow::focus(FocusTarget target, int32_t row, FileSpecColumn column) {
    switch (target) {
        case FocusTarget::CompanyList:
            focus_control(ControlId::CompanyList);
            break;
        case FocusTarget::ProductList:
            focus_control(ControlId::ProductList);
            break;
        case FocusTarget::DefaultDir:
            focus_control(ControlId::DefaultDir);
            break;
        case FocusTarget::FileSpecCell:
            // The folder is shown and the table refreshed before a cell is addressed, so the row
            // refers to the current file list. A negative row gives the focus to the table as a
            // whole.
            show_folder(Folder::Files);
            table_.refresh();
            if (row >= 0)
                table_.focus_cell(row, static_cast<int32_t>(column));
            else
                SetFocus(table_.handle());
            refresh_enabling();
            break;
    }
}

// ---- messages

LRESULT MainWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            on_command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            // The tab index is cast straight to Folder, so the tabs must stand in the order of the
            // Folder values.
            if (header->idFrom == kDrawerId && header->code == TCN_SELCHANGE)
                show_folder(static_cast<Folder>(TabCtrl_GetCurSel(drawer_)));
            return 0;
        }
        case WM_CONTEXTMENU:
            on_context_menu(reinterpret_cast<HWND>(wparam), POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_INITMENUPOPUP:
            on_init_menu(reinterpret_cast<HMENU>(wparam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Labels and check boxes on a folder take the drawer's page colour.
            HWND control = reinterpret_cast<HWND>(lparam);
            const int id = GetDlgCtrlID(control);
            const bool on_top = id == label_window_id(ControlId::CompanyList) || id == label_window_id(ControlId::ProductList);
            if (on_top) return default_message(message, wparam, lparam);
            // The colour behind the text and the returned brush must match, or the text would
            // stand in a differently coloured box. The brush belongs to the system and must not be
            // deleted.
            SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        case WM_DRAWITEM:
            on_draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_SIZE:
            // A minimised window has no useful client area to lay the controls out in.
            if (wparam != SIZE_MINIMIZED) lay_out();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            info->ptMinTrackSize = POINT{640, 560};
            return 0;
        }
        case WM_CLOSE:
            // When on_close refuses, returning 0 keeps the window open. Otherwise DestroyWindow
            // brings WM_DESTROY, which posts the quit message.
            if (on_close()) DestroyWindow(handle());
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return default_message(message, wparam, lparam);
    }
}

bool MainWindow::on_close() {
    // A build runs on this thread: closing waits until it has ended.
    if (build_.building()) return false;
    // Set while the window still exists, so window_open() already answers false during the saving
    // below.
    closing_ = true;
    build_.stop_repeating();
    // Edits may still be only in the controls; they must reach the record before the session is
    // saved.
    collect_record();
    save_settings(session_, *this);
    if (open_key(application_key_full_path())) {
        framework::write_placement_value(kMainWindowPosition, handle());
        close_key();
    }
    return true;
}

// Covers a window destroyed without passing through on_close.
void MainWindow::on_destroyed() { closing_ = true; }

// ---- BuildHost

bool MainWindow::product_selected() { return !session_.company.empty() && !session_.product.empty(); }

void MainWindow::report_no_product() {
    error(kNoProductToBuild);
    focus_control(ControlId::ProductList);
}

// Keeps the window responding during a build on this thread. A WM_CLOSE can be handled in here,
// which is why on_close checks building().
void MainWindow::pump_messages() { framework::pump_messages(); }

bool MainWindow::window_open() { return !closing_ && handle() != nullptr; }

}  // namespace crw::krat
