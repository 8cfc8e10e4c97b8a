// The native build has no resource-update service: every icon goes in place.
#include "archive/icon_replace.h"

namespace crw::archive {

void probe_resource_update(const String&) {}
bool resource_update_available() { return false; }
void reset_resource_update() {}

bool update_icon_resource(const String&, const String&, const String&, bool& copied) {
    copied = false;
    return false;
}

}  // namespace crw::archive
