// The "SharedFiles" text: the product's shared files, each name in double
// quotes, separated by ';'. A Leave name keeps its one trailing blank inside
// the quotes. The text is read back from the registry by a reinstallation and
// by the uninstaller, so its reader takes it as untrusted.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Takes the next double-quoted name from the front of `rest` (skipping
// anything before the opening quote) and then one leading ';' of what
// remains. False, with `name` empty, when there is no further name or the
// name is empty (which ends the list).
bool take_shared_name(String& rest, String& name);
// The path whose count a name stands for: one trailing blank removed; a name
// without '\' and ':' is joined to `shared_dir`, any other is a path itself.
String shared_file_path(const String& name, const String& shared_dir);
// The name as stored: a record name holding '\' or ':' would be read back as
// a path of its own, so it is stored as its full path under `shared_dir`
// (with its Leave blank); other names are stored as they are.
String shared_name_to_store(const String& record_name, const String& shared_dir);
// False for a name that the text cannot carry: empty (it would end the list),
// or holding a double quote or a control character.
bool shared_name_is_storable(const String& name);
// Appends one name: ';' when the text is not empty, then the name in quotes.
void append_shared_name(String& text, const String& name);

}  // namespace crw::stub
