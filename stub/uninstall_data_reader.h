// Reading Uninstall.DAT: the entries before the strings marker and the
// uninstaller's texts after it. The file is untrusted (anyone may edit it), so
// the reader keeps to its buffer and to a fixed number of steps.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::stub {

// The strings section is read in at most this many steps (a "~n" line with
// its text lines is one step, any other line one step).
inline constexpr int32_t kMaxUninstallTextSteps = 5000;
// Texts are numbered 1..kMaxUninstallTextNumber; other numbers are skipped.
inline constexpr int32_t kMaxUninstallTextNumber = 1000;

struct UninstallEntry {
    String path;
    bool directory = false;  // the line began with '~'
};

}  // namespace crw::stub

// A String and a flag: its bytes may move (core/relocatable_store.h).
template <>
struct crw::IsRelocatable<crw::stub::UninstallEntry> : std::true_type {};

namespace crw::stub {

struct UninstallData {
    Array<UninstallEntry> entries;  // in file order, empty lines left out
    // Index = text number (0..kMaxUninstallTextNumber); numbers the file
    // does not give are empty. A later text of a number replaces an earlier.
    Array<String> texts;
};

// Parses the whole file content. Never fails: damaged content gives fewer
// entries or texts.
UninstallData parse_uninstall_data(const uint8_t* data, int64_t size);

// The number of a "~n" line (the text after '~'): an optional sign, then
// decimal digits; values beyond the text range come out as
// kMaxUninstallTextNumber + 1 (or negative), never wrapped into it.
int32_t uninstall_text_number(const String& line_after_mark);

}  // namespace crw::stub
