// The text rules of the special folders, apart from the registry reads: how a
// stored folder value is cleaned and how the boot drive is taken from its
// value.
#pragma once
#include "core/string.h"

namespace crw::stub {

// A folder value as read from the registry: one trailing backslash is dropped
// when the text is longer than 3 characters ("C:\" keeps its backslash).
String folder_value_text(const String& value);
// The upper-case drive letter of a "BootDir" value ("c:\" gives 'C'), or 'C'
// when the value does not begin with a letter and a colon.
char boot_drive_letter(const String& boot_dir);

}  // namespace crw::stub
