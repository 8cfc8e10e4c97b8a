/*
 * Shows a TableModel as a grid of child controls and carries edits back to it. refresh() creates
 * the controls when the row count changes, copies the model's values into them, then calls
 * refresh_availability() and lay_out(), which shows just the rows that fit below the header. User
 * input arrives as WM_COMMAND in on_message() and goes to on_command(), which works out the cell
 * from the control id, updates the model and tells the parent. Scrolling only moves top_row_ and
 * lays out again. create() must come first, and the model must outlive the table because only its
 * address is kept.
 */
#include "framework/table_win32.h"

#include <algorithm>

namespace crw::framework {
namespace {

constexpr char kTableClass[] = "Orrery Table";
// A combo box's window height includes its drop-down list, so this is the room for the list and
// not the height of the closed field.
constexpr int kChoiceDropHeight = 200;

}  // namespace

bool TableWindow::create(HWND parent, int id, const RECT& area, const TableColumn* columns, int32_t column_count,
                         TableModel& model, ToolTips* tips) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    if (!register_class(instance, kTableClass, nullptr, COLOR_WINDOW + 1)) return false;
    // The members are filled before the window is created, since creation itself sends messages
    // such as WM_SIZE that can reach on_message().
    parent_ = parent;
    id_ = id;
    columns_.assign(columns, columns + column_count);
    model_ = &model;
    tips_ = tips;
    // WS_EX_CONTROLPARENT lets the Tab key of a dialog step into the cells instead of stopping at
    // the table.
    if (!Window::create(instance, kTableClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_CLIPCHILDREN |
                                                      WS_TABSTOP | WS_CLIPSIBLINGS,
                        WS_EX_CONTROLPARENT, area.left, area.top, area.right - area.left, area.bottom - area.top,
                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))))
        return false;
    int x = 0;
    for (const TableColumn& column : columns_) {
        // SS_NOTIFY makes the static control take part in mouse hit testing; without it the
        // header's tool tip would not see the mouse.
        HWND header = CreateWindowExA(0, "STATIC", column.title, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN |
                                                                     SS_NOTIFY | SS_NOPREFIX,
                                      x, 0, column.width, kHeaderHeight, handle(), nullptr, instance, nullptr);
        SendMessageA(header, WM_SETFONT, reinterpret_cast<WPARAM>(control_font()), FALSE);
        if (tips_ && column.tip) tips_->add(header, column.tip);
        headers_.push_back(header);
        x += column.width;
    }
    refresh();
    return true;
}

// Creates one cell without size or WS_VISIBLE; lay_out() later places and shows it. The id encodes
// the cell: row 2, column 3 gives 100 + 2 * 16 + 3 = 135. This works for column indexes 0 to 15,
// as 16 would run into the next row's ids.
HWND TableWindow::create_cell(int32_t row, int32_t column) {
    const TableColumn& spec = columns_[static_cast<size_t>(column)];
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(handle(), GWLP_HINSTANCE));
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(cell_id(row, column)));
    HWND cell = nullptr;
    switch (spec.kind) {
        case ColumnKind::Text:
            cell = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                   handle(), id, instance, nullptr);
            break;
        case ColumnKind::Choice:
            cell = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0,
                                   0, handle(), id, instance, nullptr);
            for (int32_t i = 0; i < spec.choice_count; ++i)
                SendMessageA(cell, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(spec.choices[i]));
            break;
        case ColumnKind::Check:
            // BS_NOTIFY is needed for the check box to send BN_SETFOCUS, which on_command() uses
            // to track the focused row.
            cell = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | BS_CENTER | BS_NOTIFY,
                                   0, 0, 0, 0, handle(), id, instance, nullptr);
            break;
    }
    if (cell) SendMessageA(cell, WM_SETFONT, reinterpret_cast<WPARAM>(control_font()), FALSE);
    return cell;
}

void TableWindow::destroy_rows() {
    for (auto& row : rows_)
        for (HWND cell : row)
            if (cell) DestroyWindow(cell);
    rows_.clear();
}

void TableWindow::refresh() {
    if (!handle()) return;
    // SetWindowTextA makes an edit control send EN_CHANGE. The flag makes on_command() ignore it,
    // so filling the table is not taken for a user's edit.
    filling_ = true;
    const int32_t count = model_->row_count();
    // Rows are rebuilt only when their number changed; values always.
    if (static_cast<int32_t>(rows_.size()) != count) {
        destroy_rows();
        for (int32_t row = 0; row < count; ++row) {
            std::vector<HWND> cells;
            for (int32_t column = 0; column < static_cast<int32_t>(columns_.size()); ++column)
                cells.push_back(create_cell(row, column));
            rows_.push_back(cells);
        }
        // A remembered row that no longer exists is forgotten: with 4 rows left, row 4 becomes -1
        // and row 3 is kept.
        if (focused_row_ >= count) focused_row_ = -1;
    }
    for (int32_t row = 0; row < count; ++row) {
        for (int32_t column = 0; column < static_cast<int32_t>(columns_.size()); ++column) {
            HWND cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
            switch (columns_[static_cast<size_t>(column)].kind) {
                case ColumnKind::Text: {
                    const String text = model_->text(row, column);
                    // Writing unchanged text would reset the caret and selection of a cell the
                    // user is typing in.
                    if (window_text(cell) != text) SetWindowTextA(cell, text.c_str());
                    break;
                }
                case ColumnKind::Choice:
                    // An index of -1 clears the combo box's selection.
                    SendMessageA(cell, CB_SETCURSEL, static_cast<WPARAM>(model_->choice(row, column)), 0);
                    break;
                case ColumnKind::Check:
                    SendMessageA(cell, BM_SETCHECK, model_->checked(row, column) ? BST_CHECKED : BST_UNCHECKED, 0);
                    break;
            }
        }
    }
    filling_ = false;
    refresh_availability();
    lay_out();
}

// Asks the model about each cell again, since an edit in one cell may change what is allowed in
// others. While the table is disabled the model is not asked and the cells are all disabled.
void TableWindow::refresh_availability() {
    for (int32_t row = 0; row < static_cast<int32_t>(rows_.size()); ++row)
        for (int32_t column = 0; column < static_cast<int32_t>(columns_.size()); ++column)
            EnableWindow(rows_[static_cast<size_t>(row)][static_cast<size_t>(column)],
                         enabled_ && model_->available(row, column));
}

void TableWindow::enable(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Disabling the table window blocks input to its children but does not grey them, so the cells
    // are updated as well.
    EnableWindow(handle(), enabled);
    refresh_availability();
}

// Counts whole rows only: a client height of 270 gives (270 - 20) / 24 = 10. The minimum of 1
// keeps paging and layout working in a very small window.
int TableWindow::visible_rows() const {
    RECT client;
    GetClientRect(handle(), &client);
    return std::max<int>(1, (client.bottom - kHeaderHeight) / kRowHeight);
}

void TableWindow::update_scroll_bar() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL greys the bar instead of removing it when the rows fit, so the client
    // width stays the same.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // nMax is the last row index, not the count. With 25 rows and a page of 10, Windows stops the
    // thumb at 24 - 10 + 1 = 15, the same limit lay_out() uses.
    info.nMax = std::max<int>(0, static_cast<int>(rows_.size()) - 1);
    info.nPage = static_cast<UINT>(visible_rows());
    info.nPos = top_row_;
    SetScrollInfo(handle(), SB_VERT, &info, TRUE);
}

void TableWindow::lay_out() {
    const int32_t count = static_cast<int32_t>(rows_.size());
    const int page = visible_rows();
    // Brings top_row_ into range for the callers, which may set it too low or too high. With 25
    // rows and a page of 10, a value of 20 becomes 15; row 17 then sits at 20 + 2 * 24 = 68.
    top_row_ = std::clamp<int32_t>(top_row_, 0, std::max<int32_t>(0, count - page));
    for (int32_t row = 0; row < count; ++row) {
        const bool visible = row >= top_row_ && row < top_row_ + page;
        const int y = kHeaderHeight + (row - top_row_) * kRowHeight;
        int x = 0;
        for (size_t column = 0; column < columns_.size(); ++column) {
            HWND cell = rows_[static_cast<size_t>(row)][column];
            const int height = columns_[column].kind == ColumnKind::Choice ? kChoiceDropHeight : kRowHeight - 1;
            SetWindowPos(cell, nullptr, x + 1, y, columns_[column].width - 2, height,
                         SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            x += columns_[column].width;
        }
    }
    update_scroll_bar();
}

// Scrolls no further than needed: with a page of 10 and top row 0, row 12 makes row 3 the top and
// appears last on the page. The layout runs before SetFocus so that the cell is visible when it
// takes the focus. A row out of range is ignored.
void TableWindow::focus_cell(int32_t row, int32_t column) {
    if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
    const int page = visible_rows();
    if (row < top_row_) top_row_ = row;
    if (row >= top_row_ + page) top_row_ = row - page + 1;
    lay_out();
    focused_row_ = row;
    SetFocus(cell(row, column));
}

HWND TableWindow::cell(int32_t row, int32_t column) const {
    if (row < 0 || row >= static_cast<int32_t>(rows_.size()) || column < 0 ||
        column >= static_cast<int32_t>(columns_.size()))
        return nullptr;
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void TableWindow::on_scroll(int request) {
    const int page = visible_rows();
    switch (request) {
        case SB_LINEUP: --top_row_; break;
        case SB_LINEDOWN: ++top_row_; break;
        case SB_PAGEUP: top_row_ -= page; break;
        case SB_PAGEDOWN: top_row_ += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // The thumb position is read from the scroll bar because WM_VSCROLL carries just 16
            // bits of it.
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(handle(), SB_VERT, &info);
            top_row_ = info.nTrackPos;
            break;
        }
        default: return;
    }
    lay_out();
}

void TableWindow::on_command(int id, int code, HWND control) {
    // Headers have id 0, so their clicks stop here.
    if (filling_ || id < kFirstCellId) return;
    // Reverses cell_id(): id 135 gives 35 / 16 = row 2 and 35 % 16 = column 3.
    const int32_t row = (id - kFirstCellId) / kIdsPerRow;
    const int32_t column = (id - kFirstCellId) % kIdsPerRow;
    if (row >= static_cast<int32_t>(rows_.size()) || column >= static_cast<int32_t>(columns_.size())) return;
    const ColumnKind kind = columns_[static_cast<size_t>(column)].kind;
    bool edited = false;
    bool focused = false;
    if (kind == ColumnKind::Text) {
        if (code == EN_CHANGE) {
            model_->set_text(row, column, window_text(control));
            edited = true;
        }
        focused = code == EN_SETFOCUS;
    } else if (kind == ColumnKind::Choice) {
        if (code == CBN_SELCHANGE) {
            model_->set_choice(row, column, static_cast<int32_t>(SendMessageA(control, CB_GETCURSEL, 0, 0)));
            edited = true;
        }
        focused = code == CBN_SETFOCUS;
    } else {
        if (code == BN_CLICKED) {
            // An automatic check box has already toggled when BN_CLICKED arrives, so this reads
            // the new state.
            model_->set_checked(row, column, SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
            edited = true;
        }
        focused = code == BN_SETFOCUS;
    }
    if (focused) {
        focused_row_ = row;
        SendMessageA(parent_, WM_COMMAND, MAKEWPARAM(id_, kTableFocus), reinterpret_cast<LPARAM>(handle()));
    }
    if (edited) {
        // The model already holds the new value here, and availability is brought up to date
        // before the parent hears of the edit.
        refresh_availability();
        SendMessageA(parent_, WM_COMMAND, MAKEWPARAM(id_, kTableEdited), reinterpret_cast<LPARAM>(handle()));
    }
}

LRESULT TableWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            on_command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
            return 0;
        case WM_VSCROLL:
            on_scroll(LOWORD(wparam));
            return 0;
        case WM_MOUSEWHEEL:
            // Only the sign of the wheel movement counts; each message scrolls one row.
            on_scroll(GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? SB_LINEUP : SB_LINEDOWN);
            return 0;
        case WM_SIZE:
            lay_out();
            return 0;
        case WM_CONTEXTMENU:
            // The parent offers the table's context menu.
            return SendMessageA(parent_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle()), lparam);
        // A parent gets WM_DESTROY before its children are destroyed, so the cells are still valid
        // here and rows_ ends up empty.
        case WM_DESTROY:
            destroy_rows();
            return 0;
        default:
            return default_message(message, wparam, lparam);
    }
}

}  // namespace crw::framework
