// The stub's messages: fatal errors, the archive-corrupt report, the usage
// message, error boxes and the interface strings they use.
#pragma once
#include "core/string.h"
#include "strings/string_numbers.h"

namespace crw::stub {

// Built-in English text used while the archive's strings are not available.
extern const char kNoArchiveText[];
extern const char kVersionMismatchText[];
extern const char kOpenSelfFailedFormat[];

// The start-up's interface strings by the names code already uses; the
// numbers are defined once, in strings/string_numbers.h.
constexpr int kStringBackgroundTitle = text::kBackgroundTitle;
constexpr int kStringArchiveCorrupt = text::kArchiveIsCorrupt;
constexpr int kStringErrorTitle = text::kErrorTitle;

// Destroys the windows and ends the process (every end): exit code 1, or
// with /e the code of stub_state().outcome.
[[noreturn]] void exit_stub();
// Message box "FATAL ERROR" (error icon, task-modal, owned by the progress
// dialogue or the background window), then exit_stub. Shown in automatic mode too.
[[noreturn]] void stub_fatal_error(const String& text);
// "Archive is corrupt" in the chosen language, or the built-in text.
[[noreturn]] void report_corrupt(int code);
[[noreturn]] void usage_error(const String& message);
// An error message that does not end the process; nothing in automatic mode
// or for a blank text.
void error_box(const String& text);

// Text of string `number` in the chosen language with "<product>" and "<os>"
// replaced; empty when there is no such entry.
String interface_string(int number);
// Appends the installation-error line for `what` (a path or a name) to
// `problems`: the InstallError text, a blank, `what` and a line end.
void add_install_error(String& problems, const String& what);

}  // namespace crw::stub
