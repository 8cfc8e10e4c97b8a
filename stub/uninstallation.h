// The uninstaller: the stub started as Uninstall.EXE /u:"name".
#pragma once

namespace crw::stub {

// Removes what the installation of `stub_state().product_name` recorded;
// ends through exit_stub.
[[noreturn]] void uninstall_product();

}  // namespace crw::stub
