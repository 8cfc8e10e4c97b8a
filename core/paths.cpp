// Path texts with the Windows rules.
#include "core/paths.h"

#include <cstring>

namespace crw {

namespace {
bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool has_drive(const String& path) { return path.length() >= 2 && path[1] == ':'; }
}  // namespace

String join(const String& folder, const String& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    String result = folder;
    char last = folder[folder.length() - 1];
    // After a colon a backslash would change the meaning: "D:x" is relative to the drive's current
    // folder, "D:\x" starts at its root.
    if (last != ':' && last != '\\' && name[0] != '\\') result.append_char('\\');
    result.append(name);
    return result;
}

String join(const String& folder, const char* name) { return join(folder, String(name)); }

bool is_absolute(const String& path) {
    return path.length() >= 3 && path[1] == ':' && path[2] == '\\';
}

bool make_absolute(String& path, const String& base) {
    if (path.empty() || !is_absolute(base) || is_absolute(path)) return false;
    if (has_drive(path) && is_drive_letter(path[0])) {
        // "D:name": the drive, the base's folder without its drive, the rest.
        String joined = path.substr(0, 2);
        joined += base.substr(2);
        if (joined[joined.length() - 1] != '\\') joined.append_char('\\');
        joined += path.substr(2);
        path = joined;
    } else if (path[0] == '\\') {
        path = base.substr(0, 2) + path;
    } else {
        path = join(base, path);
    }
    return true;
}

void split(const String& path, String& folder, String& name) {
    int32_t cut = -1;  // index of the first byte of the name
    for (int32_t i = path.length() - 1; i >= 0; --i) {
        if (path[i] == '\\') {
            cut = i + 1;
            break;
        }
    }
    // "D:a.txt" has no backslash, so it is cut behind the colon into "D:" and "a.txt".
    if (cut < 0 && has_drive(path)) cut = 2;
    if (cut < 0) {
        folder.clear();
        name = path;
        return;
    }
    String whole = path;  // path may alias folder or name
    folder = whole.substr(0, cut);
    name = whole.substr(cut);
    // "C:\dir\a.txt" is cut at 7 and the folder "C:\dir\" loses its backslash. "C:\" keeps it,
    // since "C:" alone would no longer name the root.
    if (folder.length() > 3 && folder[folder.length() - 1] == '\\') folder.set_length(folder.length() - 1);
}

String folder_of(const String& path) {
    String folder, name;
    split(path, folder, name);
    return folder;
}

String name_of(const String& path) {
    String folder, name;
    split(path, folder, name);
    return name;
}

bool valid_path(const String& path) {
    String text = path;
    if (text.length() >= 2 && text[0] == '"' && text[text.length() - 1] == '"')
        text = text.substr(1, text.length() - 2);
    // Takes out the drive's colon so that the loop below can refuse any other.
    if (text.length() >= 2 && text[1] == ':') text.erase(1, 1);
    if (text.empty()) return false;
    static const char kIllegal[] = "/\"<>|*?:;";
    for (int32_t i = 0; i < text.length(); ++i) {
        // strchr also matches the zero that ends its list, so a zero byte must be kept out of the
        // lookup.
        if (text[i] != 0 && std::strchr(kIllegal, text[i])) return false;
    }
    return true;
}

bool has_wildcards(const String& path) {
    // Only the name counts: "C:\a*\b" gives false.
    String name = name_of(path);
    for (int32_t i = 0; i < name.length(); ++i)
        if (name[i] == '*' || name[i] == '?') return true;
    return false;
}

}  // namespace crw
