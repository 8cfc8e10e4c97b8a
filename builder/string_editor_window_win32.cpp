/*
 * Shows the string editor as a modal dialog and connects its controls to a StringEditor, which
 * holds the selection and does the editing. Control messages reach procedure, which finds the
 * EditorWindow through the dialog's user data and passes commands to on_command. That calls the
 * editor and then rebuilds what is shown from the editor's state, through fill_lists or just
 * show_selection. The editor in turn asks its questions through WindowEditorUi. The controls are
 * created without positions, and lay_out places them at the start and after each change of size.
 */
#include "builder/string_editor_window_win32.h"

#include "builder/string_editor_clipboard_win32.h"
#include "framework/dialog_template_win32.h"
#include "framework/dialogs_win32.h"
#include "framework/pickers_win32.h"
#include "framework/placement_win32.h"
#include "framework/window_placement.h"
#include "framework/window_win32.h"
#include "strings/string_editor_texts.h"

namespace crw::editor {

namespace {

// The number by which a dialog template names the system's list box class.
constexpr WORD kListBoxClass = 0x0083;
constexpr int kAddLanguageNameMax = 64;
// Width in pixels of the left side while the preferences hold no positive splitter value.
constexpr int kDefaultSplitter = 220;

constexpr char kAddLanguageCaption[] = "Add Language";
constexpr char kRenameLanguageCaption[] = "Rename Language";
constexpr char kLanguageNamePrompt[] = "Language name:";

// Answers the editor's requests with real message boxes and file pickers. The window handle is
// null until the dialog is being initialised, and it then becomes the owner of every box.
class WindowEditorUi : public EditorUi {
public:
    HWND window = nullptr;
    void error(const String& text) override { framework::error_box(window, text); }
    bool ask_yes_no(const String& text, const String& caption) override {
        return framework::yes_no_box(window, text, caption);
    }
    Answer ask_yes_no_cancel(const String& text, const String& caption) override {
        framework::MessageBoxRequest request;
        request.caption = caption;
        request.text = text;
        request.icon = framework::BoxIcon::Question;
        request.buttons.add("`Yes");
        request.buttons.add("No");
        request.buttons.add("Cancel");
        // The result is the index of the button in the order added above. Any value other than 0
        // or 1 counts as Cancel, so an unexpected result never passes for consent.
        switch (framework::message_box(window, request)) {
            case 0: return Answer::Yes;
            case 1: return Answer::No;
            default: return Answer::Cancel;
        }
    }
    bool choose_file(const ProjectFileDialog& dialog, String& path) override {
        framework::FilePickRequest request;
        request.title = dialog.title;
        request.filter = dialog.filter;
        request.default_extension = kProjectExtension;
        // With no file name to suggest, the picker is given the folder alone.
        request.initial_file = dialog.file.empty() ? dialog.folder : join(dialog.folder, dialog.file);
        request.save = dialog.save;
        return framework::pick_file(window, request, path);
    }
    void restore_window() override {
        if (window && IsIconic(window)) ShowWindow(window, SW_RESTORE);
    }
    void pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

// Everything one open window needs. The order of the members matters: editor is constructed with
// ui, so ui must be declared before it and be destroyed after it.
struct EditorWindow {
    EditorWindow(StringCatalogue& catalogue, const EditorLaunch& l)
        : launch(l), editor(catalogue, ui, l.folder) {}
    EditorLaunch launch;
    WindowEditorUi ui;
    StringEditor editor;
    HWND dialog = nullptr;
    bool filling = false;  // the window is setting its own controls

    HWND item(int id) const { return GetDlgItem(dialog, id); }
    // Two edit controls share one place, and this names the one in use for the selected string.
    // Reading or writing text must go through it, or the hidden control would be used.
    int edit_id() const { return editor.multi_line() ? kMultiLineEditId : kSingleLineEditId; }
};

// The item ids are the values on_command switches on. The text after a tab only displays a key;
// on_language_key does the mapping. The popups belong to the bar once attached, and the bar
// belongs to the window after SetMenu, so nothing here is destroyed by hand.
HMENU build_menu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kNewProject, kMenuNewProject);
    AppendMenuA(file, MF_STRING, kOpenProject, kMenuOpenProject);
    AppendMenuA(file, MF_STRING, kSaveProject, kMenuSaveProject);
    AppendMenuA(file, MF_STRING, kSaveProjectAs, kMenuSaveProjectAs);
    AppendMenuA(file, MF_STRING, kCloseProject, kMenuCloseProject);
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, kMenuExit);
    HMENU language = CreatePopupMenu();
    AppendMenuA(language, MF_STRING, kAddLanguage, (String(kMenuAddLanguage) + "\tIns").c_str());
    AppendMenuA(language, MF_STRING, kDeleteLanguage, (String(kMenuDeleteLanguage) + "\tDel").c_str());
    AppendMenuA(language, MF_STRING, kRenameLanguage, (String(kMenuRenameLanguage) + "\tEnter").c_str());
    AppendMenuA(language, MF_STRING, kCopyLanguage, (String(kMenuCopyLanguage) + "\tCtrl+C").c_str());
    AppendMenuA(language, MF_STRING, kPasteLanguage, (String(kMenuPasteLanguage) + "\tCtrl+V").c_str());
    HMENU options = CreatePopupMenu();
    AppendMenuA(options, MF_STRING, kAutoSave, kMenuAutoSave);
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, kHelp, kMenuHelpItem);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), kMenuFile);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(language), kMenuLanguage);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(options), kMenuOptions);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), kMenuHelp);
    return bar;
}

// Greys or enables the items from one snapshot of the editor's state. show_selection ends with
// this call, so a path that refreshes the display also refreshes the menu.
void update_menu(EditorWindow& w) {
    HMENU menu = GetMenu(w.dialog);
    const EditorCommandState state = command_state(w.editor);
    auto enable = [&](int id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(kSaveProject, state.save);
    enable(kSaveProjectAs, state.save);
    enable(kCloseProject, state.save);
    enable(kAddLanguage, state.add_language);
    enable(kPasteLanguage, state.add_language);
    enable(kDeleteLanguage, state.language_commands);
    enable(kRenameLanguage, state.language_commands);
    enable(kCopyLanguage, state.language_commands);
    CheckMenuItem(menu, kAutoSave, MF_BYCOMMAND | (state.auto_save_checked ? MF_CHECKED : MF_UNCHECKED));
}

void lay_out(EditorWindow& w) {
    RECT client;
    GetClientRect(w.dialog, &client);
    const int width = client.right;
    const int height = client.bottom;
    int split = w.editor.preferences().splitter > 0 ? w.editor.preferences().splitter : kDefaultSplitter;
    // Leaves at least 200 pixels for the right side when the window is wide enough. At width 760 a
    // splitter of 600 is cut to 560; at width 360 the default 220 exceeds 160 and the window is
    // halved to 180. The stored preference is not changed.
    if (split > width - 200) split = width > 400 ? width - 200 : width / 2;
    // At height 480 half is 232: the upper list covers 6 to 232 and the lower one 238 to 474,
    // which leaves margins of 6 pixels.
    const int half = (height - 16) / 2;
    framework::place_child(w.dialog, kLanguageListId, 6, 6, split - 12, half - 6);
    framework::place_child(w.dialog, kStringListId, 6, half + 6, split - 12, height - half - 12);
    const int right = split + 2;
    const int text_width = width - right - 6;
    framework::place_child(w.dialog, kHintId, right, 6, text_width, 34);
    framework::place_child(w.dialog, kSingleLineEditId, right, 44, text_width, 24);
    // Same corner as the single-line control; show_selection hides one of the two.
    framework::place_child(w.dialog, kMultiLineEditId, right, 44, text_width, 110);
    framework::place_child(w.dialog, kUseDefaultId, right, 160, 160, 26);
    framework::place_child(w.dialog, kDescriptionId, right, 194, text_width, height - 200);
}

void show_selection(EditorWindow& w) {
    // Setting a control's text can send EN_CHANGE before the call returns. Without this flag
    // on_command would take that for typing and write the text back into the editor.
    w.filling = true;
    const bool multi = w.editor.multi_line();
    ShowWindow(w.item(kMultiLineEditId), multi ? SW_SHOW : SW_HIDE);
    ShowWindow(w.item(kSingleLineEditId), multi ? SW_HIDE : SW_SHOW);
    // A negative index means that nothing is selected, and a text belongs to both a language and
    // an entry, so both must be chosen before it can be edited.
    const bool editable = w.editor.selected_language() >= 0 && w.editor.selected_entry() >= 0;
    EnableWindow(w.item(w.edit_id()), editable);
    // Edit controls break lines only at CR LF; on_command takes the CR out again when it reads the
    // text.
    SetDlgItemTextA(w.dialog, w.edit_id(), framework::with_crlf(w.editor.shown_text()).c_str());
    SetDlgItemTextA(w.dialog, kDescriptionId, framework::with_crlf(w.editor.description_text()).c_str());
    w.filling = false;
    update_menu(w);
}

// Brings both lists, the title and the selection into line with the editor. Setting the current
// item by message sends no LBN_SELCHANGE, so this does not lead back into on_command.
void fill_lists(EditorWindow& w) {
    StringCatalogue& catalogue = w.editor.catalogue();
    SendDlgItemMessageA(w.dialog, kLanguageListId, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < catalogue.language_count(); ++i)
        SendDlgItemMessageA(w.dialog, kLanguageListId, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(catalogue.language_name(i).c_str()));
    // An index of -1 clears the selection in the list.
    SendDlgItemMessageA(w.dialog, kLanguageListId, LB_SETCURSEL, static_cast<WPARAM>(w.editor.selected_language()), 0);
    // The entries are refilled only when their number differs, which spares the long list a reset
    // on each command. A change of names at an equal count would not show.
    if (SendDlgItemMessageA(w.dialog, kStringListId, LB_GETCOUNT, 0, 0) != catalogue.entry_count()) {
        SendDlgItemMessageA(w.dialog, kStringListId, LB_RESETCONTENT, 0, 0);
        for (int32_t e = 0; e < catalogue.entry_count(); ++e)
            SendDlgItemMessageA(w.dialog, kStringListId, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(catalogue.entry(e).name.c_str()));
    }
    SendDlgItemMessageA(w.dialog, kStringListId, LB_SETCURSEL, static_cast<WPARAM>(w.editor.selected_entry()), 0);
    String title = window_title(w.launch);
    if (!w.editor.project_path().empty()) title += String(" - ") + w.editor.project_path();
    SetWindowTextA(w.dialog, title.c_str());
    show_selection(w);
}

// Renaming starts from the current name, adding from an empty one. If the prompt is cancelled, the
// editor is not called.
void ask_name(EditorWindow& w, bool rename) {
    String name = rename && w.editor.selected_language() >= 0
                      ? w.editor.catalogue().language_name(w.editor.selected_language())
                      : String();
    if (rename && !w.editor.language_selected()) {
        w.editor.rename_language(name);  // gives its message
        return;
    }
    if (!framework::prompt_box(w.dialog, rename ? kRenameLanguageCaption : kAddLanguageCaption,
                               kLanguageNamePrompt, kAddLanguageNameMax, name))
        return;
    if (rename)
        w.editor.rename_language(name);
    else
        w.editor.add_language(name);
}

// Handles menu items, control notifications and the list's keys alike. A case that ends in break
// goes on to fill_lists, because the languages or the project may have changed; a case that
// returns does its own smaller refresh or needs none.
void on_command(EditorWindow& w, int id, int code) {
    // Constructing this only stores the window handle; the system clipboard is opened inside put
    // and get.
    Win32LanguageClipboard clipboard(w.dialog);
    switch (id) {
        case kNewProject: w.editor.new_project(); break;
        case kOpenProject: w.editor.open_project(); break;
        case kSaveProject: w.editor.save_project(); break;
        case kSaveProjectAs: w.editor.save_project_as(); break;
        case kCloseProject: w.editor.close_project(); break;
        case kExit:
        case IDCANCEL:
            // The position goes into the preferences that leaving saves.
            w.editor.preferences().main_window_position =
                framework::format_placement(framework::window_placement_of(w.dialog));
            // A false result from leave_editor keeps the dialog open.
            if (leave_editor(w.editor, w.launch)) EndDialog(w.dialog, 0);
            return;
        case kAddLanguage: ask_name(w, false); break;
        case kRenameLanguage: ask_name(w, true); break;
        case kDeleteLanguage: w.editor.delete_language(); break;
        case kCopyLanguage: w.editor.copy_language(clipboard); break;
        case kPasteLanguage: w.editor.paste_language(clipboard); break;
        case kAutoSave: w.editor.toggle_auto_save(); break;
        case kHelp: break;  // the builder's help file has no topic of the editor
        case kUseDefaultId: {
            String box;
            if (w.editor.use_english_default(box)) show_selection(w);
            return;
        }
        case kLanguageListId:
            // The list also reports events such as gaining the focus; only a changed selection
            // matters here.
            if (code != LBN_SELCHANGE) return;
            w.editor.select_language(static_cast<int32_t>(SendDlgItemMessageA(w.dialog, id, LB_GETCURSEL, 0, 0)));
            show_selection(w);
            return;
        case kStringListId:
            if (code != LBN_SELCHANGE) return;
            w.editor.select_entry(static_cast<int32_t>(SendDlgItemMessageA(w.dialog, id, LB_GETCURSEL, 0, 0)));
            show_selection(w);
            return;
        case kSingleLineEditId:
        case kMultiLineEditId:
            // Accepts typing only: not the window's own updates, and not a notification from the
            // edit control that is hidden at the moment.
            if (code == EN_CHANGE && !w.filling && id == w.edit_id())
                w.editor.set_text(framework::without_cr(framework::window_text(w.item(id))));
            return;
        default: return;
    }
    fill_lists(w);
}

// Keys of the language list: Ins, Del, Enter, Ctrl+C and Ctrl+V.
int on_language_key(EditorWindow& w, int key) {
    // The sign bit of GetKeyState is set while the key is down.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    int command = 0;
    if (key == VK_INSERT) command = kAddLanguage;
    if (key == VK_DELETE) command = kDeleteLanguage;
    if (key == VK_RETURN) command = kRenameLanguage;
    if (control && key == 'C') command = kCopyLanguage;
    if (control && key == 'V') command = kPasteLanguage;
    // For WM_VKEYTOITEM, -1 asks the list box to handle the key as usual, which keeps the arrow
    // keys working, and -2 says that the key has been dealt with.
    if (!command) return -1;
    on_command(w, command, 0);
    return -2;
}

// The EditorWindow pointer is null until WM_INITDIALOG stores it, and messages such as WM_SIZE can
// arrive earlier, hence the test of w in the other cases.
INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* w = reinterpret_cast<EditorWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            w = reinterpret_cast<EditorWindow*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            w->dialog = dialog;
            // Set before begin_editing, so that a box shown from there already has the dialog as
            // its owner.
            w->ui.window = dialog;
            // The menu takes its height from the client area, so it is attached before lay_out
            // measures that area.
            SetMenu(dialog, build_menu());
            for (int id : {kLanguageListId, kStringListId, kSingleLineEditId, kMultiLineEditId, kUseDefaultId,
                           kDescriptionId, kHintId})
                SendMessageA(GetDlgItem(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(framework::control_font()), 0);
            begin_editing(w->editor, w->launch);
            framework::WindowPlacement placement;
            if (framework::parse_placement(w->editor.preferences().main_window_position, placement))
                framework::apply_placement(dialog, placement, true);
            else
                SetWindowPos(dialog, nullptr, 60, 60, 760, 520, SWP_NOZORDER);
            // Needed even after the placement above, because WM_SIZE comes only if the size really
            // changed.
            lay_out(*w);
            fill_lists(*w);
            return TRUE;
        }
        case WM_SIZE:
            if (w) lay_out(*w);
            return TRUE;
        case WM_VKEYTOITEM:
            // This message is one of the few whose result a dialog procedure returns directly, so
            // -1 and -2 reach the list box unchanged.
            if (w && reinterpret_cast<HWND>(lparam) == w->item(kLanguageListId))
                return on_language_key(*w, LOWORD(wparam));
            return -1;
        case WM_COMMAND:
            if (w) on_command(*w, LOWORD(wparam), HIWORD(wparam));
            return TRUE;
        case WM_CLOSE:
            if (w) on_command(*w, IDCANCEL, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// Returns only after EndDialog, so the EditorWindow can live on the stack while the dialog uses
// its address. The caller's catalogue is edited in place and must outlive the call.
void open_string_editor_window(HWND owner, StringCatalogue& catalogue, const EditorLaunch& launch) {
    EditorWindow window(catalogue, launch);
    // Controls are added in the order in which the Tab key visits them.
    framework::DialogTemplate dialog(window_title(launch),
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                         WS_MAXIMIZEBOX | WS_VISIBLE);
    // LBS_WANTKEYBOARDINPUT makes this list send WM_VKEYTOITEM, which the string list does
    // without. LBS_NOTIFY brings the LBN_SELCHANGE messages, and LBS_NOINTEGRALHEIGHT keeps the
    // exact height that lay_out gives.
    dialog.add(kListBoxClass, "", kLanguageListId, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                                                      LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT);
    dialog.add(kListBoxClass, "", kStringListId, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
    dialog.add(framework::kStaticClass, kEditHint, kHintId, SS_LEFT);
    dialog.add(framework::kEditClass, "", kSingleLineEditId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    // ES_WANTRETURN lets Enter insert a line break instead of pressing the dialog's default
    // button.
    dialog.add(framework::kEditClass, "", kMultiLineEditId,
               WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
    dialog.add(framework::kButtonClass, kUseEnglishDefault, kUseDefaultId, WS_TABSTOP);
    dialog.add(framework::kEditClass, "", kDescriptionId, WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The address of window arrives as lparam of WM_INITDIALOG.
    DialogBoxIndirectParamA(instance, dialog.get(), owner, procedure, reinterpret_cast<LPARAM>(&window));
}

}  // namespace crw::editor
