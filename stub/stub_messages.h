// The stub's messages: fatal errors, the archive-corrupt report, the usage
// message, error boxes and the interface strings they use.
#pragma once
#include "core/string.h"

namespace crw::stub {

// Built-in English text used while the archive's strings are not available.
extern const char kNoArchiveText[];
extern const char kVersionMismatchText[];
extern const char kOpenSelfFailedFormat[];

// Number of the interface strings the stub needs at start-up.
constexpr int kStringBackgroundTitle = 0;
constexpr int kStringArchiveCorrupt = 13;
constexpr int kStringErrorTitle = 21;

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

}  // namespace crw::stub
