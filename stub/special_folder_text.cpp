/*
 * Cleans a folder value and picks a drive letter by looking at characters alone, without checking
 * that the path or drive exists.
 */
#include "stub/special_folder_text.h"

namespace crw::stub {

String folder_value_text(const String& value) {
    String text = value;
    if (text.length() > 3 && text[text.length() - 1] == '\\') text.set_length(text.length() - 1);
    return text;
}

char boot_drive_letter(const String& boot_dir) {
    if (boot_dir.length() < 2 || boot_dir[1] != ':') return 'C';
    const char first = fold_case(boot_dir[0]);
    return first >= 'A' && first <= 'Z' ? first : 'C';
}

}  // namespace crw::stub
