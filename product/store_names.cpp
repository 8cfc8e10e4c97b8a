/*
 * Validates the names given to companies and products and asks the user for new ones.
 * prompt_for_name repeats its dialogue until valid_store_name accepts the answer. It does not look
 * for duplicates; contains_name is there for the caller to do that.
 */
#include "product/store_names.h"

namespace crw {
namespace {

// A backslash is refused because the names become parts of a registry path, where one would add a
// key level.
bool allowed_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '!';
}

}  // namespace

bool valid_store_name(const String& name) {
    if (name.empty() || name.length() > kMaxStoreName) return false;
    for (int32_t i = 0; i < name.length(); ++i)
        if (!allowed_name_char(name[i])) return false;
    return true;
}

bool contains_name(const Array<String>& names, const String& name) {
    for (const String& existing : names)
        if (existing.equals(name, false)) return true;
    return false;
}

String prompt_for_name(const char* kind, const char* description, bool copying, MessageSink& sink) {
    const String title = String::format("%s New %s", copying ? "Copy to" : "Create", kind);
    const String prompt = String::format("Enter the name of the new %s you wish to create.  %s", kind, description);
    for (;;) {
        String name;
        // Cancelling returns an empty string, which cannot be mistaken for an answer since
        // valid_store_name rejects empty names.
        if (!sink.ask_name(title, prompt, kMaxStoreName, name)) return String();
        if (valid_store_name(name)) return name;
        sink.error(String::format("The %s Name can only contain letters, digits, spaces, and underscores.", kind));
    }
}

}  // namespace crw
