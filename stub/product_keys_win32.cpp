#include "stub/product_keys.h"

#include "core/registry.h"
#include "stub/stub_state.h"

namespace crw::stub {
namespace {

bool create_key(const char* root, const String& path) {
    String key = root;
    key += "Software\\";
    key += path;
    if (!open_key(key)) return false;
    close_key();
    return true;
}

}  // namespace

void create_product_keys() {
    StubState& state = stub_state();
    if (state.registry_path.empty()) return;
    // Both calls run before the test, so a failure under the first root does not stop the second.
    const bool machine = create_key("HKEY_LOCAL_MACHINE\\", state.registry_path);
    const bool user = create_key("HKEY_CURRENT_USER\\", state.registry_path);
    if (!machine || !user)
        state.problems +=
            String::format("Error creating registry keys:\r\n%s\r\n\r\n", state.registry_path.c_str());
}

}  // namespace crw::stub
