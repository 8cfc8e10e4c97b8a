/*
 * Turns stored texts and counts into values the uninstallation steps can act on, and checks paths
 * before something is deleted by them. format_font_pairs writes what parse_font_pairs reads back,
 * provided no name or file is empty or contains a quote. The path checks build on one another:
 * lies_below compares the folder part and leaves the remainder to plain_relative_path, which
 * usable_key_path applies to registry paths as well.
 */
#include "stub/uninstall_values.h"

#include <utility>

#include "core/paths.h"
#include "stub/shared_files_text.h"

namespace crw::stub {
namespace {

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// Reads one quoted part at `at` (blanks before it skipped); false when there
// is none or it is not closed.
bool read_quoted(const String& text, int32_t& at, String& part) {
    while (at < text.length() && is_blank_or_tab(text[at])) ++at;
    if (at >= text.length() || text[at] != '"') return false;
    const int32_t close = text.find("\"", at + 1);
    if (close == String::kNotFound) return false;
    part = text.substr(at + 1, close - at - 1);
    at = close + 1;
    return true;
}

}  // namespace

Array<FontPair> parse_font_pairs(const String& text) {
    Array<FontPair> pairs;
    int32_t at = 0;
    for (;;) {
        FontPair pair;
        // The pair is added only when both parts are there, so a text cut off after a name keeps
        // the earlier pairs and drops the unfinished one.
        if (!read_quoted(text, at, pair.name) || pair.name.empty()) break;
        if (!read_quoted(text, at, pair.file) || pair.file.empty()) break;
        pairs.add(std::move(pair));
    }
    return pairs;
}

String format_font_pairs(const Array<FontPair>& pairs) {
    String text;
    for (const FontPair& pair : pairs) {
        text += "\"";
        text += pair.name;
        text += "\" \"";
        text += pair.file;
        text += "\" ";
    }
    return text;
}

SharedFileRef shared_file_ref(const String& name, const String& shared_dir) {
    SharedFileRef ref;
    ref.permanent = !name.empty() && name[name.length() - 1] == ' ';
    ref.path = shared_file_path(name, shared_dir);
    return ref;
}

SharedCountChange release_shared_count(uint32_t stored_count) {
    SharedCountChange change;
    // Count 0 with both flags false still tells release_shared_files that no product uses the
    // file.
    if (stored_count == 0) return change;  // no value: nothing to store
    // A stored 3 becomes 2 and is written back; a stored 1 becomes 0, so the value is deleted
    // instead.
    change.count = stored_count - 1;
    change.write = change.count > 0;
    change.delete_value = change.count == 0;
    return change;
}

void order_longest_first(Array<String>& directories) {
    // Insertion sort: stable, and the lists are short.
    for (int32_t i = 1; i < directories.size(); ++i) {
        String moving = std::move(directories[i]);
        int32_t j = i;
        // The strict comparison keeps equal lengths in their order. A directory's path is longer
        // than its parent's, so children come before the parents that must be empty first.
        for (; j > 0 && directories[j - 1].length() < moving.length(); --j)
            directories[j] = std::move(directories[j - 1]);
        directories[j] = std::move(moving);
    }
}

String without_trailing_backslash(const String& path) {
    if (path.length() > 3 && path[path.length() - 1] == '\\') return path.substr(0, path.length() - 1);
    return path;
}

bool plain_relative_path(const String& relative) {
    if (relative.empty()) return false;
    int32_t start = 0;
    // The bound includes the length so that a trailing backslash is caught: for "a\" start becomes
    // 2, the component is empty and the path is refused. For "a\b" start ends at 4 and the loop
    // stops.
    while (start <= relative.length()) {
        int32_t end = relative.find("\\", start);
        if (end == String::kNotFound) end = relative.length();
        const String component = relative.substr(start, end - start);
        if (component.is_blank() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

bool lies_below(const String& path, const String& folder) {
    const String base = without_trailing_backslash(folder);
    if (base.empty() || path.length() <= base.length() + 1) return false;
    // Without the separator test C:\Apple would count as below C:\App, since the first six
    // characters agree.
    if (!path.equals(base, false, base.length()) || path[base.length()] != '\\') return false;
    return plain_relative_path(path.substr(base.length() + 1));
}

bool usable_key_path(const String& path) {
    return plain_relative_path(path);
}

String parent_key(const String& path) {
    for (int32_t i = path.length() - 1; i >= 0; --i)
        if (path[i] == '\\') return path.substr(0, i);
    return String();
}

String drive_root(const String& path) {
    // A network path such as \\server\share has no colon in second place and gives an empty text.
    if (path.length() < 2 || path[1] != ':') return String();
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return String();
    String root;
    root += letter;
    root += ":\\";
    return root;
}

}  // namespace crw::stub
