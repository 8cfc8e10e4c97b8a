// The PATH line of AUTOEXEC.BAT as text: making it, adding it once, taking it
// out again. Portable, so it is tested natively; the file itself is handled
// by autoexec_path.cpp.
#pragma once
#include "core/string.h"

namespace crw::stub {

// "PATH=%PATH%;<short dir>\r\n".
String path_line(const String& short_dir);
// False for a directory the command interpreter would not read as a plain
// path on a PATH line ('&', '|', '<', '>', '^', '%', '"', a control character):
// such a line could run a command at every start.
bool path_dir_is_safe(const String& dir);
// What adding appends to `text`: nothing when the text already holds the line
// (exact), else "\r\n" when the text does not end with a line feed (an empty
// text too), then the line.
String path_line_addition(const String& text, const String& line);
// Takes the first occurrence of the line (without case) out of `text`, or,
// when there is none, of the line without its CR LF. True when something was
// taken out.
bool remove_path_line(String& text, const String& line);

}  // namespace crw::stub
