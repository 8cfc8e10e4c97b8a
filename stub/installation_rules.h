// Portable decisions of the installation dialogue flow: expiration, the
// previous-installation text, the directory checks and the disk space a
// product needs. The Windows side gathers the facts and shows the messages.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/date_time.h"
#include "core/string.h"

namespace crw::stub {

// True when day/month/year form a valid date and `today` lies after it. An
// invalid date (month outside 1..12, day 0 or beyond the month) never expires.
bool archive_expired(const DateTime& today, int day, int month, int year);
// The expiration date as the message shows it: "MM D, yy" (July 4th, 1999).
String expiration_text(int day, int month, int year);

// The string number that introduces a previous installation: "Previous copy
// installed" when either version is blank, else same / older / newer by
// compare_versions(previous, product).
int previous_installation_text_number(const String& previous_version,
                                      const String& product_version);

enum class DirectoryProblem {
    None,
    Illegal,          // a character that paths may not hold, or no "X:\" start
    InvalidDrive,     // checked by the caller against the system's drives
    Root,             // a drive's root
    ProgramFilesRoot, // the Program Files directory itself
};

// The checks of a typed directory that need no system: legal path first,
// then the drive root, then Program Files (compared without case and without
// a trailing backslash). The drive check lies between the first two and is
// the caller's: `drive_present` answers it for the path's first letter.
DirectoryProblem check_directory(const String& dir, const String& program_files,
                                 bool (*drive_present)(char letter));

// The bytes the files take on a drive with clusters of `cluster_size` bytes:
// each length rounded up to a whole number of clusters (no rounding when the
// cluster size is 1 or less).
int64_t space_needed(const Array<int32_t>& lengths, int64_t cluster_size);

}  // namespace crw::stub
