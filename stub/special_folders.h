// The Windows special folders, read from the registry on every use, with
// their defaults. One definition for the installer, the batch environment and
// the uninstaller.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::stub {

enum class SpecialFolder : uint8_t {  // bytes in the stub's tables
    Desktop, Documents, Favorites, Fonts, StartMenu, Programs, Startup,
    ProgramFiles, CommonFiles, Device, Media, Windows, System,
};

String special_folder(SpecialFolder kind);
// The boot drive letter, upper case ('C' by default).
char boot_drive();

}  // namespace crw::stub
