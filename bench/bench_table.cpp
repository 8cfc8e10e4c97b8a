/*
 * Formats numbers and prints a table in two passes: the first finds the widest cell of each
 * column, the second prints with those widths. sections_ runs parallel to rows_ and marks the rows
 * that are headings.
 */
#include "bench_table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

std::string number(double value, int decimals, bool available) {
    if (!available) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void Table::print() const {
    std::vector<size_t> widths(headers_.size());
    for (size_t c = 0; c < headers_.size(); ++c) widths[c] = headers_[c].size();
    for (size_t r = 0; r < rows_.size(); ++r) {
        // A heading is printed across the columns, so its length must not widen the first one.
        if (sections_[r]) continue;
        // Cells beyond the last header are neither measured nor printed.
        for (size_t c = 0; c < rows_[r].size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], rows_[r][c].size());
    }
    auto print_cells = [&](const std::vector<std::string>& cells) {
        for (size_t c = 0; c < widths.size() && c < cells.size(); ++c) {
            const std::string& cell = cells[c];
            const int width = static_cast<int>(widths[c]);
            // Names align left; the other columns align right so that digits line up.
            if (c == 0) std::printf("%-*s", width, cell.c_str());
            else std::printf("  %*s", width, cell.c_str());
        }
        std::printf("\n");
    };
    print_cells(headers_);
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (sections_[r]) std::printf("-- %s\n", rows_[r][0].c_str());
        else print_cells(rows_[r]);
    }
}

}  // namespace bench
