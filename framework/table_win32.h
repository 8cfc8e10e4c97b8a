// The framework's table: a grid of cells in columns of text, choice (a pick
// list) and check-box kind, one row of real controls per table row, with a
// header and a vertical scroll bar. The rows live in a TableModel; the table
// shows them, writes the user's edits back and tells its parent.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/containers.h"
#include "core/string.h"
#include "framework/table_model.h"
#include "framework/tool_tips_win32.h"
#include "framework/window_win32.h"

namespace crw::framework {

// Notification codes the table sends its parent in WM_COMMAND.
inline constexpr WORD kTableEdited = 1;   // a cell's value changed
inline constexpr WORD kTableFocus = 2;    // a cell took the input focus

class TableWindow : public Window {
public:
    bool create(HWND parent, int id, const RECT& area, const TableColumn* columns, int32_t column_count,
                TableModel& model, ToolTips* tips);
    // Rebuilds the rows from the model.
    void refresh();
    // Re-reads the cells' availability and enables or disables them.
    void refresh_availability();
    void enable(bool enabled);
    // The row whose cell had the input focus last, -1 for none.
    int32_t focused_row() const { return focused_row_; }
    void clear_focused_row() { focused_row_ = -1; }
    // Scrolls the row into view and focuses its cell.
    void focus_cell(int32_t row, int32_t column);
    // The control of a cell (for tests and focus), or null.
    HWND cell(int32_t row, int32_t column) const;
    // Window identifier of a cell's control.
    static int cell_id(int32_t row, int32_t column) { return kFirstCellId + row * kIdsPerRow + column; }

    static constexpr int kRowHeight = 24;
    static constexpr int kHeaderHeight = 20;

protected:
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    static constexpr int kFirstCellId = 100;
    static constexpr int kIdsPerRow = 16;

    void on_command(int id, int code, HWND control);
    void on_scroll(int request);
    void lay_out();
    int visible_rows() const;
    void update_scroll_bar();
    void destroy_rows();
    HWND create_cell(int32_t row, int32_t column);

    HWND parent_ = nullptr;
    int id_ = 0;
    std::vector<TableColumn> columns_;
    TableModel* model_ = nullptr;
    ToolTips* tips_ = nullptr;
    std::vector<HWND> headers_;
    std::vector<std::vector<HWND>> rows_;
    int32_t top_row_ = 0;
    int32_t focused_row_ = -1;
    bool enabled_ = true;
    bool filling_ = false;  // set while the table writes its own controls
};

}  // namespace crw::framework
