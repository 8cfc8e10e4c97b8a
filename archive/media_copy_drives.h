// The drive choice of "Copy archive to media": every drive letter A to Z whose
// drive is removable or a CD-ROM, with A preselected.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::archive {

inline constexpr char kDriveChoiceCaption[] = "Copy Archive To Media";
inline constexpr char kDriveChoiceText[] =
    "Select the drive containing the removable media on which you want to copy the archive.";
// The drive preselected in the list (when the list offers it).
inline constexpr char kPreselectedDrive = 'A';

// The type bits of a drive letter (core/file_system.h drive_type_bits).
using DriveTypeQuery = uint32_t (*)(char letter);

// The letters, in order, whose drive type is removable or CD-ROM.
String removable_drive_letters(DriveTypeQuery query);
// The same on this machine.
String removable_drive_letters();

// Index of the preselected letter in `letters`: the one of A, else the
// first; -1 for an empty list.
int32_t preselected_drive(const String& letters);

}  // namespace crw::archive
