/*
 * Lists the letters of removable and CD-ROM drives and picks the one selected at first. The drive
 * query is a parameter, so the list can also be built from another source.
 */
#include "archive/media_copy_drives.h"

#include "core/file_system.h"

namespace crw::archive {

String removable_drive_letters(DriveTypeQuery query) {
    String letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (query(letter) & (kDriveRemovable | kDriveCdRom)) letters.append_char(letter);
    return letters;
}

String removable_drive_letters() { return removable_drive_letters(&drive_type_bits); }

int32_t preselected_drive(const String& letters) {
    if (letters.empty()) return -1;
    const int32_t at = letters.find(String(&kPreselectedDrive, 1));
    return at >= 0 ? at : 0;
}

}  // namespace crw::archive
