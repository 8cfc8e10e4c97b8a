// Creating the main window's controls from the control table, laying them
// out in their folders and building the menu bar and shortcuts.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "builder/main_window_win32.h"
#include "codec/encoder.h"
#include "product/file_spec_row.h"

namespace crw::krat {
namespace {

// Sizes in pixels, used by lay_out. A change to one moves everything placed after it, since
// positions are running sums of these values.
constexpr int kMargin = 10;
constexpr int kRowGap = 4;
constexpr int kFieldHeight = 22;
constexpr int kLabelHeight = 16;
constexpr int kCheckHeight = 20;
constexpr int kLinesHeight = 54;
constexpr int kButtonHeight = 26;
constexpr int kButtonWidth = 110;
constexpr int kBesideLabelWidth = 130;
constexpr int kBrowseWidth = 28;
constexpr int kColourWidth = 70;
// The height given to a combo box includes its dropped-down list, so this is larger than the row
// the closed box takes up.
constexpr int kListDropHeight = 220;
constexpr int kTopListWidth = 260;

// Creates a child window without size and, unless the style says otherwise, hidden; lay_out later
// places and shows it. For a child window the menu parameter carries the control id that
// on_command receives.
HWND make(HINSTANCE instance, HWND parent, const char* window_class, const char* text, DWORD style, int id,
          DWORD ex_style = 0) {
    HWND window = CreateWindowExA(ex_style, window_class, text ? text : "", WS_CHILD | style, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // A new control draws in the system font until told otherwise. FALSE skips the redraw, as the
    // window has no size yet.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(framework::control_font()), FALSE);
    return window;
}

// A button caption without the framework's default-button marker.
const char* button_caption(const char* label) { return label && label[0] == '`' ? label + 1 : label; }

void place(HWND window, int x, int y, int width, int height, bool visible) {
    // Lets lay_out pass labels and browse buttons without asking whether the control has them.
    if (!window) return;
    // Moves and shows or hides in one call, leaving the stacking order alone so the drawer stays
    // below its controls.
    SetWindowPos(window, nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// The kinds that get a "..." button; on_command sends a click on it to pick_date_for for dates and
// to browse_for for the other two.
bool has_browse(ControlKind kind) {
    return kind == ControlKind::DirectoryField || kind == ControlKind::FileField || kind == ControlKind::DateField;
}

}  // namespace

// Creates the windows for one table entry: the control, then a label, browse button and tool tips
// where the entry calls for them. Windows that are not created stay unset in controls_, which
// place() and lay_out rely on.
void MainWindow::create_control(const ControlSpec& spec) {
    ControlWindows& c = controls_[static_cast<int>(spec.id)];
    const int id = control_window_id(spec.id);
    const DWORD tab = WS_TABSTOP;
    switch (spec.kind) {
        case ControlKind::PickList:
            c.control = make(instance_, handle(), "COMBOBOX", "", tab | WS_VSCROLL | CBS_DROPDOWNLIST, id);
            break;
        case ControlKind::EditableList:
            c.control = make(instance_, handle(), "COMBOBOX", "", tab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, id);
            break;
        case ControlKind::CheckBox:
            c.control = make(instance_, handle(), "BUTTON", spec.label, tab | BS_AUTOCHECKBOX, id);
            break;
        case ControlKind::Lines:
            c.control = make(instance_, handle(), "EDIT", "",
                             tab | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, id, WS_EX_CLIENTEDGE);
            break;
        case ControlKind::Text:
        case ControlKind::DirectoryField:
        case ControlKind::FileField:
        case ControlKind::DateField:
            c.control = make(instance_, handle(), "EDIT", "", tab | ES_AUTOHSCROLL, id, WS_EX_CLIENTEDGE);
            // A max_length of zero or less sends no limit, so the edit control keeps its own
            // default.
            if (spec.max_length > 0) SendMessageA(c.control, EM_LIMITTEXT, spec.max_length, 0);
            break;
        case ControlKind::ColourField:
            // Owner-drawn: Windows asks the parent to paint it, which on_draw_item does with the
            // colour from the record.
            c.control = make(instance_, handle(), "BUTTON", spec.label, tab | BS_OWNERDRAW, id);
            break;
        case ControlKind::Button:
            // A label such as "`Build" gives the caption "Build" and the default-button style;
            // without the backtick the label is used unchanged.
            c.control = make(instance_, handle(), "BUTTON", button_caption(spec.label),
                             tab | (spec.label && spec.label[0] == '`' ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), id);
            break;
        case ControlKind::FileTable: {
            // A temporary size; lay_out gives the table its real one. The table is created with
            // the control's own id, so its notifications reach the file table branch of
            // on_command.
            RECT area{0, 0, 10, 10};
            table_.create(handle(), id, area, file_table_columns(), kFileTableColumnCount, table_model_, &tips_);
            c.control = table_.handle();
            break;
        }
    }
    // Check boxes and buttons show the label as their own caption, so a separate label would
    // repeat it.
    const bool label_is_caption = spec.kind == ControlKind::CheckBox || spec.kind == ControlKind::Button;
    if (spec.label && !label_is_caption)
        c.label = make(instance_, handle(), "STATIC", spec.label, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY,
                       label_window_id(spec.id));
    if (has_browse(spec.kind)) {
        c.browse = make(instance_, handle(), "BUTTON", "...", WS_TABSTOP | BS_PUSHBUTTON, browse_window_id(spec.id));
        tips_.add(c.browse, spec.browse_tip ? spec.browse_tip : spec.hover);
    }
    if (spec.hover) {
        tips_.add(c.control, spec.hover);
        if (c.label) tips_.add(c.label, spec.hover);
    }
}

// Creates the drawer with one tab per folder, then every control of the table. All are children of
// the main window, not of the drawer, so showing the right ones for a folder is left to lay_out.
void MainWindow::create_controls() {
    drawer_ = make(instance_, handle(), WC_TABCONTROLA, "", WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, kDrawerId);
    for (int32_t f = 0; f < kFolderCount; ++f) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        // TCITEM wants a writable pointer although inserting a tab only reads the text. The tabs
        // go in by folder number, so a tab's index equals its Folder value.
        item.pszText = const_cast<char*>(folder_title(static_cast<Folder>(f)));
        TabCtrl_InsertItem(drawer_, f, &item);
    }
    int32_t count = 0;
    const ControlSpec* table = control_table(count);
    for (int32_t i = 0; i < count; ++i) create_control(table[i]);

    // Fixed choices.
    HWND styles = controls_[static_cast<int>(ControlId::CompressionStyle)].control;
    for (int32_t style = 0; style < kCompressionStyleCount; ++style)
        SendMessageA(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(compression_style_name(style)));
    // The drawer lies below the controls it holds.
    SetWindowPos(drawer_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Places every control in one pass down the control table, with y as the running position in the
// folder. Controls of hidden folders are placed too, only not shown. Entries of one folder must
// stand together in the table, because y starts again at the top whenever the folder changes.
void MainWindow::lay_out() {
    // A size change may arrive before create_controls has run; there is nothing to place yet.
    if (!drawer_) return;
    RECT client;
    GetClientRect(handle(), &client);
    int32_t count = 0;
    const ControlSpec* table = control_table(count);

    // The two lists on one row at the top.
    int x = kMargin;
    for (ControlId id : {ControlId::CompanyList, ControlId::ProductList}) {
        const ControlWindows& c = controls_[static_cast<int>(id)];
        place(c.label, x, kMargin + 4, 96, kLabelHeight, true);
        place(c.control, x + 100, kMargin, kTopListWidth, kListDropHeight, true);
        // Worked through: the first label starts at 10 and its list at 110, ending at 370; x then
        // becomes 10 + 100 + 260 + 30 = 400 for the second pair.
        x += 100 + kTopListWidth + 3 * kMargin;
    }
    // 10 + 22 + 10 = 42, just below the closed lists; their drop height does not count here.
    const int drawer_top = kMargin + kFieldHeight + kMargin;
    place(drawer_, kMargin, drawer_top, client.right - 2 * kMargin, client.bottom - drawer_top - kMargin, true);
    RECT area{kMargin, drawer_top, client.right - kMargin, client.bottom - kMargin};
    // Turns the drawer's outer rectangle into the area inside its tabs and border. InflateRect
    // then takes a further 10 pixels from each side and 5 from top and bottom.
    TabCtrl_AdjustRect(drawer_, FALSE, &area);
    InflateRect(&area, -kMargin, -kMargin / 2);
    const int width = area.right - area.left;

    int y = area.top;
    Folder current = Folder::Top;
    for (int32_t i = 0; i < count; ++i) {
        const ControlSpec& spec = table[i];
        if (spec.folder == Folder::Top) continue;
        if (spec.folder != current) {
            current = spec.folder;
            y = area.top;
        }
        const bool visible = spec.folder == folder_;
        const ControlWindows& c = controls_[static_cast<int>(spec.id)];
        const ControlSpec* previous = i > 0 ? &table[i - 1] : nullptr;
        // The folder is compared as well, so that a button opening a folder is not placed beside
        // the last button of the folder before.
        const bool follows_button = previous && previous->kind == ControlKind::Button && previous->folder == spec.folder;

        switch (spec.kind) {
            case ControlKind::CheckBox:
                place(c.control, area.left, y, spec.id == ControlId::MustExist ? 120 : width, kCheckHeight, visible);
                // MustExist leaves y where it is, so that the list placed next shares its row: the
                // box is 120 wide and the list begins at 124. The list then moves y on for both.
                if (spec.id != ControlId::MustExist) y += kCheckHeight + kRowGap;
                break;
            case ControlKind::EditableList:
                // The master product sits beside the Patch check box.
                place(c.control, area.left + 124, y - 1, 260, kListDropHeight, visible);
                y += kFieldHeight + kRowGap;
                break;
            case ControlKind::Button: {
                if (follows_button) {
                    // Buttons of one folder that follow each other share a row.
                    RECT last;
                    // The previous button's place is read back from its window, which works for
                    // hidden folders too, and converted from screen to client coordinates. y needs
                    // no change, since the first button of the row has already moved it below.
                    GetWindowRect(controls_[static_cast<int>(previous->id)].control, &last);
                    MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&last), 2);
                    place(c.control, last.right + kMargin, last.top, kButtonWidth, kButtonHeight, visible);
                } else if (spec.id == ControlId::EditStrings) {
                    // Beside the string set list.
                    place(c.control, area.left + kBesideLabelWidth + 210, y - kFieldHeight - kRowGap, 60, kFieldHeight,
                          visible);
                } else {
                    y += kRowGap;
                    place(c.control, area.left, y, kButtonWidth + 20, kButtonHeight, visible);
                    y += kButtonHeight + kRowGap;
                }
                break;
            }
            case ControlKind::FileTable: {
                place(c.label, area.left, y, width, kLabelHeight, visible);
                y += kLabelHeight + 2;
                // The table takes the space left above one row of buttons. Below it come a gap of
                // 4 here and another 4 from the first button, so a 26 pixel high button ends
                // exactly at area.bottom.
                const int height = area.bottom - y - kButtonHeight - 2 * kRowGap;
                place(c.control, area.left, y, width, height, visible);
                y += height + kRowGap;
                break;
            }
            case ControlKind::PickList:
            case ControlKind::ColourField:
            default: {
                const int field_height = spec.kind == ControlKind::Lines ? kLinesHeight : kFieldHeight;
                int field_x = area.left;
                int field_width = width;
                // A label beside the field costs width, one above it costs height: y moves down by
                // 18 before the field is placed.
                if (spec.label_beside) {
                    place(c.label, area.left, y + 3, kBesideLabelWidth, kLabelHeight, visible);
                    field_x = area.left + kBesideLabelWidth;
                    field_width = width - kBesideLabelWidth;
                } else {
                    place(c.label, area.left, y, width, kLabelHeight, visible);
                    y += kLabelHeight + 2;
                }
                // Kinds with short contents get a fixed width in place of the full one. This has
                // to come before the browse button takes its share.
                if (spec.kind == ControlKind::ColourField) field_width = kColourWidth;
                if (spec.kind == ControlKind::PickList) field_width = 200;
                if (spec.kind == ControlKind::DateField) field_width = 160;
                // The field gives up 32 pixels and its button fills them, so together they keep
                // the planned width: a date field of 160 becomes 128, with the button from 132 to
                // 160.
                if (c.browse) field_width -= kBrowseWidth + 4;
                const int height = spec.kind == ControlKind::PickList ? kListDropHeight : field_height;
                place(c.control, field_x, y, field_width, height, visible);
                place(c.browse, field_x + field_width + 4, y, kBrowseWidth, kFieldHeight, visible);
                // Moves on by the visible height of the field, not by the height passed to
                // place(), which for a list includes the part that drops down.
                y += field_height + kRowGap;
                break;
            }
        }
    }
    // Keeps the selected tab in step when the folder was changed by the program, as the command to
    // remove all files does, and not by a click on the tab.
    TabCtrl_SetCurSel(drawer_, static_cast<int>(folder_));
}

// Builds the nested menus from a flat list of entries, using a stack of the menus still open.
// Begin and end entries must balance, and items and separators must lie inside a menu, because
// back() and pop_back() on an empty stack are undefined.
void MainWindow::build_menu_bar() {
    HMENU bar = CreateMenu();
    std::vector<HMENU> open;  // the menus being filled, innermost last
    int32_t count = 0;
    const MenuEntry* entries = menu_bar(count);
    for (int32_t i = 0; i < count; ++i) {
        const MenuEntry& e = entries[i];
        switch (e.kind) {
            case MenuEntryKind::MenuBegin:
            case MenuEntryKind::SubmenuBegin: {
                HMENU menu = CreatePopupMenu();
                // The new menu is attached to its parent while still empty; entries added later
                // appear all the same, since the parent holds its handle. An empty stack means a
                // top-level menu, which goes on the bar.
                AppendMenuA(open.empty() ? bar : open.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(menu), e.text);
                open.push_back(menu);
                break;
            }
            case MenuEntryKind::SubmenuEnd:
            case MenuEntryKind::MenuEnd:
                open.pop_back();
                break;
            case MenuEntryKind::Item:
                // The id made here is what on_command turns back into the command when the entry
                // is chosen.
                AppendMenuA(open.back(), MF_STRING, static_cast<UINT_PTR>(command_id(e.command)), e.text);
                break;
            case MenuEntryKind::Separator:
                AppendMenuA(open.back(), MF_SEPARATOR, 0, nullptr);
                break;
        }
    }
    // From here on the bar belongs to the window and is destroyed with it, together with its
    // submenus.
    SetMenu(handle(), bar);
    // The starting tick for tool tips; after that, run_command sets it from tips_ at each switch.
    // The entry is found by id, also inside submenus.
    CheckMenuItem(bar, command_id(Command::ToggleToolTips), MF_CHECKED);

}

}  // namespace crw::krat
