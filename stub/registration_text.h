// The texts and numbers of the product's uninstall key that are computed
// rather than copied: the uninstall commands and the version numbers.
#pragma once
#include <cstdint>

#include "core/string.h"
#include "stub/current_version_key.h"

namespace crw::stub {

// "/u:"<product>"": a double quote inside the name is doubled, which the
// stub's command line reads back as one quote, so the name cannot end the
// quoted run early and add switches of its own.
String uninstall_argument(const String& product);
// ""<uninstaller>" /u:"<product>"" and, quiet, ""<uninstaller>" /a /u:"<product>"".
// The path is quoted: unquoted, a blank in it (as in "C:\Program Files")
// would end the program's name, and the stub would read the rest of the
// path as its command line.
String uninstall_command(const String& uninstaller, const String& product, bool quiet);
// False for a product name that cannot name its own uninstall key: empty
// (the key would be the Uninstall key itself), holding a backslash (it would
// name a key further down) or a control character.
bool product_key_name_is_safe(const String& product);

// VersionMajor and VersionMinor of a version text; false (neither written)
// when the text holds no '.'. Major: the decimal number at the first digit,
// sign or '.' (commas ignored); minor: the number right after the first '.'
// (optional sign, then digits; 0 when none).
bool version_numbers(const String& version, int32_t& major, int32_t& minor);

// EstimatedSize in KB (rounded up) of `bytes`, limited to the 32-bit range.
uint32_t estimated_size_kb(int64_t bytes);

}  // namespace crw::stub
