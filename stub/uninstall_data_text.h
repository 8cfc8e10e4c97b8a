// The text of Uninstall.DAT: the uninstall list, a blank line, the strings
// marker and the uninstaller's texts. Portable, so it is tested natively.
#pragma once
#include "core/string.h"

namespace crw::stub {

// One uninstaller text per number of kUninstallerStringNumbers, in that order.
inline constexpr int kUninstallerStringCount = 12;

// False for a path the list cannot carry: empty, holding a carriage return or
// line feed (it would add lines that the uninstaller takes as entries),
// beginning with '~' as a file (it would read as a directory), or holding the
// strings marker (the uninstaller cuts the list there).
bool uninstall_entry_is_storable(const String& path);

// A string as stored in the section: a line of the text that begins with '~'
// gets a blank in front, so it cannot be read as the start of another string;
// "\r" or "\n" alone become "\r\n".
String stored_uninstaller_string(const String& text);

// The whole file: `list` (lines ending with CR LF), "\r\n\r\n", "[Strings]\r\n",
// then "~<number>\r\n<text>\r\n" for each number with its text from `texts`.
String uninstall_data_text(const String& list, const String (&texts)[kUninstallerStringCount]);

}  // namespace crw::stub
