/*
 * Edits a table that holds its rows in order of entry and, once sorted, a separate index list
 * giving the order of display. Rows are appended or removed but not moved, so sorting affects the
 * index list alone. The commands work with entry indexes and turn one into a line only to place
 * the focus. Each edit updates both arrays, because a filled display_order must name each entry
 * exactly once.
 */
#include "product/file_spec_table.h"

namespace crw {
namespace {

constexpr const char kDeleteTitle[] = "Delete Source File";
constexpr const char kRemoveAllTitle[] = "Remove All Source Files";

}  // namespace

const FileSpecRow& FileSpecTable::displayed(int32_t line) const {
    return rows[display_order.empty() ? line : display_order[line]];
}

int32_t FileSpecTable::line_of(int32_t entry) const {
    if (display_order.empty()) return entry;
    for (int32_t line = 0; line < display_order.size(); ++line)
        if (display_order[line] == entry) return line;
    return -1;
}

void FileSpecTable::remove(int32_t entry) {
    rows.remove(entry);
    if (display_order.empty()) return;
    // Runs backwards so that a removal does not shift indexes still to be visited. Removing entry
    // 1 from {2, 0, 1} leaves {1, 0}.
    for (int32_t line = display_order.size() - 1; line >= 0; --line) {
        if (display_order[line] == entry)
            display_order.remove(line);
        else if (display_order[line] > entry)
            --display_order[line];
    }
}

void FileSpecTable::clear() {
    rows.clear();
    display_order.clear();
}

int32_t add_source_file(FileSpecTable& table, MessageSink& sink) {
    FileSpecRow row;
    row.type = kFileTypeNormal;
    row.install_mode = kInstallAlways;
    table.rows.add(row);
    int32_t entry = table.rows.size() - 1;
    // In a sorted table the new row goes on the last line until the next sort.
    if (!table.display_order.empty()) table.display_order.add(entry);
    sink.focus(FocusTarget::FileSpecCell, table.line_of(entry), FileSpecColumn::Filename);
    return entry;
}

bool remove_source_file(FileSpecTable& table, int32_t entry, MessageSink& sink) {
    if (entry < 0 || entry >= table.size()) {
        sink.information("You must first set input focus to a control on the row of the source file that you "
                         "wish to delete.",
                         kDeleteTitle);
        return false;
    }
    const String& name = table.rows[entry].filename;
    // A row without a file name goes without a question.
    if (!name.empty() &&
        !sink.ask_yes_no(String::format("Are you sure you want to delete the source file \"%s\"?", name.c_str()),
                         kDeleteTitle))
        return false;
    table.remove(entry);
    return true;
}

bool remove_all_source_files(FileSpecTable& table, MessageSink& sink) {
    if (!sink.ask_yes_no("Are you sure you want to remove all source files from your file specification?",
                         kRemoveAllTitle))
        return false;
    table.clear();
    return true;
}

void append_source_files(FileSpecTable& table, const Array<String>& paths) {
    for (const String& path : paths) {
        FileSpecRow row;
        row.filename = path;
        table.rows.add(row);
        if (!table.display_order.empty()) table.display_order.add(table.rows.size() - 1);
    }
}

}  // namespace crw
