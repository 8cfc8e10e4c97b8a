// The system's keys of the Windows version's settings (the machine's and the
// user's) and the keys below them that the stub uses. The stub joins a key's
// path at run time (windows_key), so every archive's stub stores the long
// common part once; the whole paths (kUninstallKeyPrefix, kSharedDllsKey) are
// for code that does not mind the length, such as the tests.
#pragma once

#include "core/string.h"

// The roots are literals rather than named arrays: the compiler stores equal
// literals once, and the registry layer's table of roots holds the same.
#define CRX_MACHINE_ROOT "HKEY_LOCAL_MACHINE\\"
#define CRX_USER_ROOT "HKEY_CURRENT_USER\\"
#define CRX_VERSION_PATH "Software\\Microsoft\\Windows\\CurrentVersion"
#define CRX_UNINSTALL_SUBKEY "\\Uninstall\\"
#define CRX_SHARED_DLLS_SUBKEY "\\SharedDLLs"

namespace crw::stub {

inline constexpr char kVersionPath[] = CRX_VERSION_PATH;
// Below the machine's key; followed by the product's name.
inline constexpr char kUninstallSubkey[] = CRX_UNINSTALL_SUBKEY;
inline constexpr char kSharedDllsSubkey[] = CRX_SHARED_DLLS_SUBKEY;
inline constexpr char kSetupSubkey[] = "\\Setup";
// Below the user's key.
inline constexpr char kShellFoldersSubkey[] = "\\Explorer\\Shell Folders";

inline constexpr char kUninstallKeyPrefix[] = CRX_MACHINE_ROOT CRX_VERSION_PATH CRX_UNINSTALL_SUBKEY;
inline constexpr char kSharedDllsKey[] = CRX_MACHINE_ROOT CRX_VERSION_PATH CRX_SHARED_DLLS_SUBKEY;

// `root` (CRX_MACHINE_ROOT or CRX_USER_ROOT), kVersionPath and `subkey` (one of the
// texts above, which start with a backslash, or empty).
String windows_key(const char* root, const char* subkey);
// The key of the machine's settings followed by `subkey`.
String current_version_key(const char* subkey);
// The product's uninstall key: kUninstallKeyPrefix followed by its name.
String product_uninstall_key(const String& product);

}  // namespace crw::stub
