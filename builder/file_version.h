// The version text of a file, read from its version resource through the
// project's own PE reader, so that the native build gives the same text as
// Windows' version functions.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::builder {

// The value "\StringFileInfo\040904E4\FileVersion" of the version resource in
// the PE image `bytes` (the string table key compared without letter case);
// false when the image has no version resource or no such value. Every
// structure is checked against the resource's bounds.
bool read_file_version(const uint8_t* bytes, int64_t size, String& version);

// The sortable version text of a file: its FileVersion upper-cased, every
// part between dots left-padded with zeros to 10 characters; empty when the
// file cannot be read or has no such value.
String file_version_text(const String& path);

}  // namespace crw::builder
