// The choices of the StringSet option: the string set files (".STR") in the
// builder's program directory.
#pragma once
#include "core/containers.h"
#include "core/string.h"

namespace crw {

// The names of the ".STR" files in `folder` (letter case of the extension
// ignored), in the listing's order; directories are left out.
Array<String> list_string_sets(const String& folder);

}  // namespace crw
