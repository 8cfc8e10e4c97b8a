// The product's uninstall key as the installer writes it and the uninstaller
// reads it (the key's path is kUninstallKeyPrefix + product name), and the
// product keys the uninstaller deletes.
#pragma once

#include "stub/current_version_key.h"

namespace crw::stub {

// Product registry keys live below "Software\" of both roots (literals that
// the registry layer's table of roots shares).
inline constexpr const char* kProductKeyRoots[] = {CRX_MACHINE_ROOT, CRX_USER_ROOT};
// Parents of a product key that may go with it when they are left empty.
inline constexpr int kMaxEmptyParentKeys = 19;
// Start-menu folders removed, from the product's folder upwards.
inline constexpr int kMaxStartMenuLevels = 20;

// Value names of the uninstall key.
inline constexpr char kValueInstallLocation[] = "InstallLocation";
inline constexpr char kValueProductFlags[] = "ProductFlags";
inline constexpr char kValueDisplayTitle[] = "DisplayTitle";
inline constexpr char kValueTitleColor[] = "TitleColor";
inline constexpr char kValueTopColor[] = "TopColor";
inline constexpr char kValueBottomColor[] = "BottomColor";
inline constexpr char kValueMonoColor[] = "MonoColor";
inline constexpr char kValueUninstallSubdir[] = "UninstallSubdir";
inline constexpr char kValueSharedPath[] = "SharedPath";
inline constexpr char kValueUninstallBatch1[] = "UninstallBatch1";
inline constexpr char kValueUninstallBatch2[] = "UninstallBatch2";
inline constexpr char kValueProductFonts[] = "ProductFonts";
inline constexpr char kValueProductStartMenu[] = "ProductStartMenu";
inline constexpr char kValueSharedFiles[] = "SharedFiles";
inline constexpr char kValueProductRegistry[] = "ProductRegistry";

}  // namespace crw::stub
