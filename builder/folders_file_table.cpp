/*
 * Presents the product's file specification rows to the table control as eight columns and writes
 * edits back. A displayed row goes through entry_of to its storage entry, row_at yields that entry
 * by reference, and the column number then picks the field. Text, choice and check columns have a
 * getter and a setter per kind; a column of another kind reads as empty, -1 or false and ignores
 * writes. Column numbers are FileSpecColumn values, so kColumns has to stay in that enum's order.
 */
#include "builder/folders_file_table.h"

#include "product/store_messages.h"

namespace crw::krat {
namespace {

using framework::ColumnKind;
using framework::TableColumn;

// A file type's value is used directly as its index here, so the strings must stand in the order
// of the type values.
constexpr const char* kTypeChoices[kFileTypeCount] = {"Normal", "Shared", "EULA", "Readme", "Font", "Startup",
                                                      "System"};
// Parallel to kInstallModeChoices: string i labels the mode kInstallModeChoices[i], so the two
// change together, along with kInstallChoiceCount.
constexpr const char* kInstallChoices[] = {"Always", "Overwrite only", "Never overwrite", "Exclude"};
constexpr int32_t kInstallChoiceCount = 4;

const TableColumn kColumns[kFileTableColumnCount] = {
    {"Filename", ColumnKind::Text, 200, nullptr, 0,
     "This column holds the names of the source files.  The name can be relative to the default directory "
     "specified above.  You are allowed to use the two wildcard characters, the asterisk and question mark, to "
     "specify multiple files."},
    {"Type", ColumnKind::Choice, 80, kTypeChoices, kFileTypeCount,
     "This column holds the type of each file.  See the help file for details about each type."},
    {"Install...", ColumnKind::Choice, 110, kInstallChoices, kInstallChoiceCount,
     "Determines if the file should always be installed, only installed if it already exists, only installed if "
     "it does not exist, or should be excluded from the archive altogether."},
    {"Leave", ColumnKind::Check, 46, nullptr, 0,
     "If checked, the file will not be uninstalled; it will be left on the user's computer."},
    {"Desktop", ColumnKind::Check, 56, nullptr, 0, "If checked, a desktop shortcut will be created for the file."},
    {"Start Menu", ColumnKind::Check, 70, nullptr, 0,
     "If checked, a start menu shortcut will be created for the file."},
    {"Description", ColumnKind::Text, 150, nullptr, 0,
     "This column contains the shortcut text for the file, if any shortcuts are being created.  For fonts, this "
     "is the full font name."},
    {"Shortcut Icon", ColumnKind::Text, 130, nullptr, 0,
     "If the file has a desktop or start menu shortcut, you may specify the path and filename of the shortcut's "
     "icon (.ICO)."},
};

constexpr int32_t column_index(FileSpecColumn column) { return static_cast<int32_t>(column); }

}  // namespace

const framework::TableColumn* file_table_columns() { return kColumns; }

// An empty display_order means the rows are shown as stored. Otherwise it holds storage indexes:
// with {2, 0, 1}, displayed row 0 is entry 2. The row must lie in 0 to row_count() - 1.
int32_t FileTableModel::entry_of(int32_t row) const {
    return table_->display_order.empty() ? row : table_->display_order[row];
}

// Const, yet it gives a writable row, because the constness covers the table_ pointer and not the
// table behind it. The setters write through this reference.
FileSpecRow& FileTableModel::row_at(int32_t row) const { return table_->rows[entry_of(row)]; }

String FileTableModel::text(int32_t row, int32_t column) const {
    const FileSpecRow& r = row_at(row);
    switch (static_cast<FileSpecColumn>(column)) {
        case FileSpecColumn::Filename: return r.filename;
        case FileSpecColumn::Description: return r.description;
        case FileSpecColumn::ShortcutIcon: return r.icon;
        default: return String();
    }
}

int32_t FileTableModel::choice(int32_t row, int32_t column) const {
    const FileSpecRow& r = row_at(row);
    // A stored value that is_file_type rejects is shown as no selection, -1.
    if (column == column_index(FileSpecColumn::Type)) return is_file_type(r.type) ? r.type : -1;
    // A stored mode need not equal its list position, so the position is found by search; a mode
    // not in the list falls through to -1.
    if (column == column_index(FileSpecColumn::InstallMode))
        for (int32_t i = 0; i < kInstallChoiceCount; ++i)
            if (kInstallModeChoices[i] == r.install_mode) return i;
    return -1;
}

bool FileTableModel::checked(int32_t row, int32_t column) const {
    const FileSpecRow& r = row_at(row);
    switch (static_cast<FileSpecColumn>(column)) {
        case FileSpecColumn::Leave: return r.leave;
        case FileSpecColumn::Desktop: return r.desktop;
        case FileSpecColumn::StartMenu: return r.start_menu;
        default: return false;
    }
}

void FileTableModel::set_text(int32_t row, int32_t column, const String& text) {
    FileSpecRow& r = row_at(row);
    switch (static_cast<FileSpecColumn>(column)) {
        case FileSpecColumn::Filename: r.filename = text; break;
        case FileSpecColumn::Description: r.description = text; break;
        case FileSpecColumn::ShortcutIcon: r.icon = text; break;
        default: break;
    }
}

void FileTableModel::set_choice(int32_t row, int32_t column, int32_t index) {
    FileSpecRow& r = row_at(row);
    if (column == column_index(FileSpecColumn::Type)) {
        // An index that is_file_type rejects clears the cell to kCellUnset instead of being
        // stored.
        r.type = is_file_type(index) ? index : kCellUnset;
    } else if (column == column_index(FileSpecColumn::InstallMode)) {
        // Index 3 stores kInstallModeChoices[3]; -1 or 4 is out of range and clears the cell, so
        // the array is not read outside its choices.
        r.install_mode = index >= 0 && index < kInstallChoiceCount ? kInstallModeChoices[index] : kCellUnset;
    }
}

void FileTableModel::set_checked(int32_t row, int32_t column, bool on) {
    FileSpecRow& r = row_at(row);
    switch (static_cast<FileSpecColumn>(column)) {
        case FileSpecColumn::Leave: r.leave = on; break;
        case FileSpecColumn::Desktop: r.desktop = on; break;
        case FileSpecColumn::StartMenu: r.start_menu = on; break;
        default: break;
    }
}

// Works out the whole row's availability from its present values on each call, then picks one
// column. Nothing is cached here, so an edit made through a setter counts at the next query.
bool FileTableModel::available(int32_t row, int32_t column) {
    const CellAvailability cells = refresh_cells(row_at(row));
    switch (static_cast<FileSpecColumn>(column)) {
        case FileSpecColumn::Filename: return cells.filename;
        case FileSpecColumn::Type: return cells.type;
        case FileSpecColumn::InstallMode: return cells.install_mode;
        case FileSpecColumn::Leave: return cells.leave;
        case FileSpecColumn::Desktop: return cells.desktop;
        case FileSpecColumn::StartMenu: return cells.start_menu;
        case FileSpecColumn::Description: return cells.description;
        case FileSpecColumn::ShortcutIcon: return cells.icon;
    }
    // The switch has no default; a column number outside the eight named ones ends up here and is
    // unavailable.
    return false;
}

}  // namespace crw::krat
