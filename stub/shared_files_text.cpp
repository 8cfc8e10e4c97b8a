/*
 * Builds and reads the quoted list of names. For writing, shared_name_to_store comes first, then
 * shared_name_is_storable on its result, then append_shared_name; for reading, take_shared_name
 * yields a name and shared_file_path turns it into the path. Using shared_file_path for both
 * counting and releasing keeps the two on the same registry value.
 */
#include "stub/shared_files_text.h"

#include "core/paths.h"

namespace crw::stub {
namespace {

bool names_a_path(const String& name) {
    for (int32_t i = 0; i < name.length(); ++i)
        if (name[i] == '\\' || name[i] == ':') return true;
    return false;
}

String without_leave_blank(const String& name) {
    // Only one blank goes: a name ending in two keeps the first.
    if (!name.empty() && name[name.length() - 1] == ' ') return name.substr(0, name.length() - 1);
    return name;
}

}  // namespace

bool take_shared_name(String& rest, String& name) {
    name.clear();
    const int32_t open = rest.find("\"");
    if (open == String::kNotFound) {
        rest.clear();
        return false;
    }
    int32_t close = rest.find("\"", open + 1);
    // A missing closing quote makes the remainder the name and leaves rest empty, so a damaged
    // text still ends the caller's loop.
    if (close == String::kNotFound) close = rest.length();
    name = rest.substr(open + 1, close - open - 1);
    rest = close < rest.length() ? rest.substr(close + 1) : String();
    if (!rest.empty() && rest[0] == ';') rest.erase(0, 1);
    return !name.empty();
}

String shared_file_path(const String& name, const String& shared_dir) {
    const String bare = without_leave_blank(name);
    return names_a_path(bare) ? bare : join(shared_dir, bare);
}

String shared_name_to_store(const String& record_name, const String& shared_dir) {
    if (!names_a_path(record_name)) return record_name;
    String stored = join(shared_dir, without_leave_blank(record_name));
    // Indexing the last character is valid: names_a_path found a character in record_name, so it
    // is not empty.
    if (stored.length() != 0 && record_name[record_name.length() - 1] == ' ') stored += ' ';
    return stored;
}

bool shared_name_is_storable(const String& name) {
    if (name.empty()) return false;
    for (int32_t i = 0; i < name.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '"' || c < 32) return false;
    }
    return true;
}

void append_shared_name(String& text, const String& name) {
    if (!text.empty()) text += ';';
    text += '"';
    text += name;
    text += '"';
}

}  // namespace crw::stub
