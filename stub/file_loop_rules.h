// Portable decisions of the file loop: where a record goes, what its install
// mode says about an existing target, and whether an existing Shared, Font or
// System target is replaced. The Windows side gathers the facts (does the
// target exist, its date and version) and carries the decision out.
#pragma once
#include <cstdint>

#include "archive/archive_settings.h"
#include "core/date_time.h"
#include "core/string.h"

namespace crw::stub {

enum class TargetFolder { InstallDir, SharedDir, Fonts, System, UninstallDir };

// The folder a record of this type and these flags is written to: Normal and
// Startup the installation directory, Shared the shared directory, Font the
// Fonts folder, System the system directory; the shortcut-icon flag (0x40)
// sends any type to the uninstall directory. The type must be valid.
TargetFolder target_folder(uint32_t type, uint32_t flags);

enum class ModeDecision {
    Continue,        // go on with the file
    Skip,            // not installed, not recorded
    SkipButRecord,   // not installed; the existing target joins the uninstall list
};

// Install mode 8 (Overwrite only) skips a missing target; mode 12 (Never
// overwrite) keeps an existing Normal or Startup target without Leave (and
// records it); every other case continues as mode 0 (Always).
ModeDecision apply_install_mode(uint32_t type, uint32_t flags, bool target_exists);

enum class ExistingDecision {
    Replace,          // "is out of date and will be replaced"
    UpToDate,         // "is up to date" (Shared, Font)
    VersionNotNewer,  // "was not installed because its version is not newer" (System)
    DateNotNewer,     // "was not installed because its date is not newer" (System)
    SkipSilently,     // System target whose date cannot be read
};

struct ExistingTarget {
    bool time_known = false;
    DateTime time;           // local last-write time
    String version;          // System: file_version(target, padded)
};

// The rule for an existing target of a Shared, Font or System record (Normal
// and Startup records are never judged; the caller does not ask).
ExistingDecision judge_existing(uint32_t type, const archive::DateTimeRecord& record_date,
                                const String& record_version, const ExistingTarget& target);

// The notes line for a decision about `target` ("" for SkipSilently).
String existing_note(ExistingDecision decision, const String& target);

// True when `time` is not earlier than the record's date (second precision).
bool not_earlier_than(const DateTime& time, const archive::DateTimeRecord& date);

}  // namespace crw::stub
