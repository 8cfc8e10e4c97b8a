// Product data files in the registry hive format (as Windows' RegSaveKey
// writes them), read with libhivex. Native builds only.
#pragma once
#include "builder/kratc/registry_text.h"
#include "core/string.h"

namespace crw::kratc {

// True when the file starts with the hive signature "regf".
bool is_hive_file(const String& bytes);

// Reads every key below the hive's root (paths relative to the root, the root
// itself with an empty path). False with a reason when the hive cannot be
// opened.
bool read_hive(const String& path, RegistryContents& contents, String& error);

}  // namespace crw::kratc
