// Names and paths of shortcut files, apart from the shell-link object.
#pragma once
#include "core/string.h"

namespace crw::stub {

inline constexpr char kLinkExtension[] = ".LNK";

// The link path with ".LNK" appended, unless it already holds ".LNK"
// anywhere (compared without case).
String link_file_path(const String& path);
// True for a name that stays inside the folder it is joined to: not empty,
// relative, backslash-separated parts that are not empty and not made only of
// dots and blanks ("." or ".." or ". ."),
// and none of : / * ? " < > | or a control character. Names of shortcuts and
// the start-menu folder come from the archive, so an unsafe one is refused
// rather than written somewhere else.
bool relative_name_is_safe(const String& name);

}  // namespace crw::stub
