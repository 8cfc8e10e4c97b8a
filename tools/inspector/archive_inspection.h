// Inspecting a built archive: the same reads and checks as the stub (section,
// header, settings, uninstaller image, payload with its continuation files,
// file records), written out as a listing. Damage ends the inspection with
// the stub's corrupt code and message.
#pragma once
#include "core/string.h"

namespace crw::inspector {

// Exit codes for failures that have no corrupt code.
constexpr int kExitCannotOpen = 1;
constexpr int kExitNoSection = 2;
constexpr int kExitVersionMismatch = 3;
constexpr int kExitMissingPart = 4;
constexpr int kExitEmptyPart = 6;

struct Inspection {
    int exit_code = 0;     // 0, a corrupt code, or one of the exit codes above
    int corrupt_code = 0;  // the stub's code when the archive is damaged
    String listing;        // everything read up to the failure
    String error;          // the message for a failure; empty on success
};

// Reads the archive at `path`; continuation files are looked for beside it.
Inspection inspect_archive(const String& path);

}  // namespace crw::inspector
