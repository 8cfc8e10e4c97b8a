#include "stub/autoexec_text.h"

namespace crw::stub {

String path_line(const String& short_dir) {
    String line = "PATH=%PATH%;";
    line += short_dir;
    line += "\r\n";
    return line;
}

bool path_dir_is_safe(const String& dir) {
    if (dir.empty()) return false;
    for (int32_t i = 0; i < dir.length(); ++i) {
        // Unsigned, so that bytes from 128 up are not taken for control characters.
        const unsigned char c = static_cast<unsigned char>(dir[i]);
        if (c < 32 || c == '&' || c == '|' || c == '<' || c == '>' || c == '^' || c == '%' || c == '"')
            return false;
    }
    return true;
}

String path_line_addition(const String& text, const String& line) {
    if (text.find(line) != String::kNotFound) return String();
    String addition;
    if (text.empty() || text[text.length() - 1] != '\n') addition = "\r\n";
    addition += line;
    return addition;
}

bool remove_path_line(String& text, const String& line) {
    int32_t at = text.find(line, 0, false);
    int32_t length = line.length();
    if (at == String::kNotFound) {
        // Catches the line where it ends the file without a line break.
        const String bare = line.substr(0, line.length() - 2);
        at = text.find(bare, 0, false);
        length = bare.length();
    }
    if (at == String::kNotFound) return false;
    text.erase(at, length);
    return true;
}

}  // namespace crw::stub
