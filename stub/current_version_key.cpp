#include "stub/current_version_key.h"

namespace crw::stub {

String windows_key(const char* root, const char* subkey) {
    String key = root;
    key += kVersionPath;
    key += subkey;
    return key;
}

String current_version_key(const char* subkey) { return windows_key(CRX_MACHINE_ROOT, subkey); }

}  // namespace crw::stub
