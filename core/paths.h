// Path texts with the Windows rules, on every platform.
//
// Paths are Strings in the ANSI code page with backslashes. These functions
// only look at the text; none of them touches the file system, so they
// behave the same in the native build. Every function tolerates an empty
// path (false or an empty text).
#pragma once
#include "core/string.h"

namespace crw {

// folder + "\" + name; no backslash when the folder ends in ':' or '\' or the
// name starts with '\'. An empty folder gives the name, an empty name the
// folder. A name that holds a drive is still appended.
String join(const String& folder, const String& name);
String join(const String& folder, const char* name);

// The second and third characters are ':' and '\'.
bool is_absolute(const String& path);

// Makes `path` absolute against `base`, which must itself be absolute.
// A relative path is joined to the base; "\x" takes the base's drive; "D:x"
// gets the base's folder without its drive inserted behind the colon.
// Returns true when the path was changed; false (path unchanged) when the
// base is not absolute, the path is empty or already absolute.
bool make_absolute(String& path, const String& base);

// Splits at the last backslash (or, without one, behind a colon in the
// second position). The folder keeps its backslash only when it has at most
// three characters ("C:\"); without a separator the folder is empty.
void split(const String& path, String& folder, String& name);
String folder_of(const String& path);
String name_of(const String& path);

// After removing one pair of enclosing double quotes and a colon in the second
// position, the path holds none of / " < > | * ? : ; (a backslash is fine).
// An empty path is not valid.
bool valid_path(const String& path);

// True when the path's last component holds '*' or '?'.
bool has_wildcards(const String& path);

}  // namespace crw
