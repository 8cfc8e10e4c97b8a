// The product's own registry keys, created under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER so that the uninstaller can delete both.
#pragma once

namespace crw::stub {

// Opens or creates Software\<registry path> under both roots when the path is
// not empty; a failure adds "Error creating registry keys" to problems.
void create_product_keys();

}  // namespace crw::stub
