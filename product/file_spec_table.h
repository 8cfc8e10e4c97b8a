// The file specification table of a product: its rows in order of entry
// (the order they are stored in), the order they are displayed in, and the
// table's editing commands.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"
#include "product/file_spec_row.h"
#include "product/store_messages.h"

namespace crw {

struct FileSpecTable {
    Array<FileSpecRow> rows;       // order of entry
    // display_order[i] is the entry index of the row shown at line i; empty
    // while the table is not sorted (lines follow the order of entry).
    Array<int32_t> display_order;

    int32_t size() const { return rows.size(); }
    // The row shown at a line (from 0).
    const FileSpecRow& displayed(int32_t line) const;
    // The line (from 0) at which a row of the entry order is shown.
    int32_t line_of(int32_t entry) const;
    // Removes a row and keeps the display order pointing at the others.
    void remove(int32_t entry);
    void clear();
};

// Add source file: appends a Normal, Always row and focuses its Filename cell.
// Returns the new row's entry index.
int32_t add_source_file(FileSpecTable& table, MessageSink& sink);

// Remove source file: `entry` is the row holding the input focus, -1 for
// none. Returns true when a row was removed.
bool remove_source_file(FileSpecTable& table, int32_t entry, MessageSink& sink);

// Remove all source files, after the user confirmed. True when removed.
bool remove_all_source_files(FileSpecTable& table, MessageSink& sink);

// Browse for files: each chosen path becomes a new row (as added by
// add_source_file) with the path in its Filename cell.
void append_source_files(FileSpecTable& table, const Array<String>& paths);

}  // namespace crw
