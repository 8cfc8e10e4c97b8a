/*
 * Splits the content of Uninstall.DAT at the strings marker and turns the parts into entries and
 * numbered texts. parse_uninstall_data gives each part its own cursor: read_entries takes the list
 * line by line, while read_texts groups lines under their marks. Both pull their lines through
 * next_line, and nothing is kept between calls.
 */
#include "stub/uninstall_data_reader.h"

#include <cstring>
#include <utility>

#include "core/byte_cursor.h"
#include "stub/uninstall_data_format.h"

namespace crw::stub {
namespace {

// One line of the cursor's data without its line feed (its carriage return,
// if any, stays); false at the end of the data.
bool next_line(ByteCursor& cursor, String& line) {
    if (cursor.at_end()) return false;
    const int64_t left = cursor.remaining();
    const void* feed = std::memchr(cursor.current(), '\n', static_cast<size_t>(left));
    // Without a line feed the rest of the data is the last line, so a file cut off mid-line still
    // yields it.
    const int64_t length = feed ? static_cast<const uint8_t*>(feed) - cursor.current() : left;
    line = cursor.read_bytes(length);
    if (feed) cursor.skip(1);
    return true;
}

void drop_carriage_return(String& line) {
    if (!line.empty() && line[line.length() - 1] == '\r') line.set_length(line.length() - 1);
}

void read_entries(ByteCursor cursor, Array<UninstallEntry>& entries) {
    String line;
    while (next_line(cursor, line)) {
        drop_carriage_return(line);
        if (line.empty()) continue;
        UninstallEntry entry;
        entry.directory = line[0] == kDirectoryEntryMark;
        entry.path = entry.directory ? line.substr(1) : line;
        entries.add(std::move(entry));
    }
}

bool is_text_mark(const String& line) { return !line.empty() && line[0] == kDirectoryEntryMark; }

void read_texts(ByteCursor cursor, Array<String>& texts) {
    String line;
    bool have_line = next_line(cursor, line);
    for (int32_t step = 0; have_line && step < kMaxUninstallTextSteps; ++step) {
        if (!is_text_mark(line)) {
            have_line = next_line(cursor, line);
            continue;
        }
        // The loop below leaves the next mark in `line`, so the outer loop must handle it before
        // reading on.
        const int32_t number = uninstall_text_number(line.substr(1));
        String text;
        // The text lines that belong to this mark: up to the next mark.
        while ((have_line = next_line(cursor, line)) && !is_text_mark(line)) {
            // The line still has its carriage return, so adding the line feed restores the
            // original ending.
            text += line;
            text += '\n';
        }
        // Text under an unusable number has been consumed by now and is dropped; the test also
        // keeps the index inside `texts`.
        if (number >= 1 && number <= kMaxUninstallTextNumber) {
            int32_t end = text.length();
            while (end > 0 && is_blank_char(text[end - 1])) --end;
            text.set_length(end);
            texts[number] = text;
        }
    }
}

}  // namespace

int32_t uninstall_text_number(const String& line_after_mark) {
    int32_t i = 0;
    bool negative = false;
    if (i < line_after_mark.length() && (line_after_mark[i] == '+' || line_after_mark[i] == '-'))
        negative = line_after_mark[i++] == '-';
    int32_t value = 0;
    for (; i < line_after_mark.length() && line_after_mark[i] >= '0' && line_after_mark[i] <= '9'; ++i) {
        value = value * 10 + (line_after_mark[i] - '0');
        // Clamping after each digit prevents overflow: for "99999", 9999 becomes 1001, then 10019
        // becomes 1001 again.
        if (value > kMaxUninstallTextNumber) value = kMaxUninstallTextNumber + 1;  // saturate
    }
    return negative ? -value : value;
}

UninstallData parse_uninstall_data(const uint8_t* data, int64_t size) {
    UninstallData result;
    // Sized before the early return, so even empty input gives a result that can be indexed by any
    // valid number.
    result.texts.resize(kMaxUninstallTextNumber + 1);
    if (!data || size <= 0) return result;
    if (size > String::kMaxLength) size = String::kMaxLength;
    const String whole(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    const int32_t marker = whole.find(kStringsMarker, 0, false);
    const int64_t list_length = marker == String::kNotFound ? size : marker;
    read_entries(ByteCursor(data, list_length), result.entries);
    if (marker != String::kNotFound) {
        ByteCursor strings(data, size);
        // sizeof counts the terminating zero, hence the - 1: a marker at offset 40 puts the cursor
        // at 49.
        strings.skip(marker + static_cast<int64_t>(sizeof kStringsMarker) - 1);
        read_texts(ByteCursor(strings.current(), strings.remaining()), result.texts);
    }
    return result;
}

}  // namespace crw::stub
