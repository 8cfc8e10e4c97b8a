// Registry contents as the console builder reads them from product data
// files: the keys with their values, from Wine's text registry format, from
// .reg exports (REGEDIT4 and version 5, ANSI or UTF-16), or from a hive file
// (registry_hive.h).
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::kratc {

struct RegistryValue {
    String name;   // empty for the default value
    uint32_t type = 0;
    String data;   // as the registry returns it: texts in ANSI with their final zero
};

struct RegistryKey {
    String path;   // backslash-separated, as the file names it
    Array<RegistryValue> values;
};

struct RegistryContents {
    Array<RegistryKey> keys;
};

enum class RegistryTextStatus { Ok, NotRegistryText, Damaged };

struct RegistryTextResult {
    RegistryTextStatus status = RegistryTextStatus::Ok;
    int32_t line = 0;  // the line at fault (from 1) when damaged
};

// Parses a registry text file. Its first line names the format ("WINE
// REGISTRY Version 2", "REGEDIT4" or "Windows Registry Editor Version 5.00");
// anything else is NotRegistryText. A value line that cannot be read is
// Damaged with its line number. Text values are converted to ANSI (UTF-16
// units above 255 become '?').
RegistryTextResult parse_registry_text(const uint8_t* bytes, int64_t size, RegistryContents& contents);

// The UTF-16LE text as ANSI bytes, up to the first zero unit.
String narrow_utf16(const uint8_t* bytes, int64_t size);

}  // namespace crw::kratc
