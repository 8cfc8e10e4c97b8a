// The layout of Uninstall.DAT, shared by the installer that writes it and the
// uninstaller that reads and rewrites it: the uninstall list, a blank line,
// the strings marker, then "~number\r\ntext\r\n" for each uninstaller text.
#pragma once

#include <cstdint>

namespace crw::stub {

inline constexpr char kUninstallDataName[] = "Uninstall.DAT";
inline constexpr char kUninstallerName[] = "Uninstall.EXE";
inline constexpr char kInstallLogName[] = "Install.LOG";
inline constexpr char kUninstallerBitmapName[] = "Installer Background.BMP";
inline constexpr char kStringsMarker[] = "[Strings]";
inline constexpr char kDirectoryEntryMark = '~';
// The interface strings the uninstaller shows, in the order they are stored
// (numbers below 256: bytes in every stub).
inline constexpr uint8_t kUninstallerStringNumbers[] = {10, 15, 20, 30, 34, 35, 53, 55, 56, 57, 58, 59};

}  // namespace crw::stub
