/*
 * Builds the file's text in memory and guards it against content that would read back as something
 * else. Paths are refused by uninstall_entry_is_storable, whereas texts are altered by
 * stored_uninstaller_string and kept.
 */
#include "stub/uninstall_data_text.h"

#include "stub/uninstall_data_format.h"

namespace crw::stub {

// texts[i] is stored under kUninstallerStringNumbers[i], so the build stops if the two sizes drift
// apart.
static_assert(sizeof kUninstallerStringNumbers / sizeof kUninstallerStringNumbers[0] == kUninstallerStringCount);

bool uninstall_entry_is_storable(const String& path) {
    if (path.empty() || path[0] == kDirectoryEntryMark) return false;
    for (int32_t i = 0; i < path.length(); ++i)
        if (path[i] == '\r' || path[i] == '\n' || path[i] == 0) return false;
    return path.find(kStringsMarker, 0, false) == String::kNotFound;
}

String stored_uninstaller_string(const String& text) {
    String stored;
    bool line_start = true;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF, LF CR, a lone CR and a lone LF each end one line.
            if (i + 1 < text.length() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
            stored += "\r\n";
            line_start = true;
            continue;
        }
        // The reader looks for the mark only at the start of a line: "~b" becomes " ~b", but "a~b"
        // stays.
        if (line_start && c == kDirectoryEntryMark) stored += ' ';
        stored += c;
        line_start = false;
    }
    return stored;
}

String uninstall_data_text(const String& list, const String (&texts)[kUninstallerStringCount]) {
    String text = list;
    // After a list that ends with CR LF this leaves two empty lines, which read_entries skips.
    text += "\r\n\r\n";
    text += kStringsMarker;
    text += "\r\n";
    for (int i = 0; i < kUninstallerStringCount; ++i) {
        text += String::format("~%d\r\n", kUninstallerStringNumbers[i]);
        text += stored_uninstaller_string(texts[i]);
        text += "\r\n";
    }
    return text;
}

}  // namespace crw::stub
