#include "stub/current_version_key.h"

namespace crw::stub {

String windows_key(const char* root, const char* subkey) {
    String key = root;
    key += kVersionPath;
    key += subkey;
    return key;
}

String current_version_key(const char* subkey) { return windows_key(CRX_MACHINE_ROOT, subkey); }

String product_uninstall_key(const String& product) {
    String key = current_version_key(kUninstallSubkey);
    key += product;
    return key;
}

}  // namespace crw::stub
