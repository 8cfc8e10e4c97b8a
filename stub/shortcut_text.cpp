#include "stub/shortcut_text.h"

namespace crw::stub {
namespace {

// A part made only of dots and blanks is refused: Windows drops trailing dots
// and blanks, so ". ." or ".. " would name the folder itself or its parent.
bool part_is_safe(const String& text, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i)
        if (text[i] != '.' && text[i] != ' ') return true;
    return false;
}

}  // namespace

String link_file_path(const String& path) {
    if (path.find(kLinkExtension, 0, false) != String::kNotFound) return path;
    return path + kLinkExtension;
}

bool relative_name_is_safe(const String& name) {
    if (name.empty()) return false;
    int32_t part_start = 0;
    for (int32_t i = 0; i <= name.length(); ++i) {
        if (i == name.length() || name[i] == '\\') {
            if (!part_is_safe(name, part_start, i)) return false;
            part_start = i + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    }
    return true;
}

}  // namespace crw::stub
