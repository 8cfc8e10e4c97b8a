// Reads a required registry value that the e2e test has made sure is
// missing; the program must end through the fatal-error message box.
//   core_required_value_helper <key path> <value name>
#include <windows.h>

#include "core/fatal.h"
#include "core/registry.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    crw::set_fatal_caption("FATAL ERROR - Core Helper");
    crw::set_registry_title("Core Helper");
    if (!crw::open_key(argv[1])) return 3;
    crw::read_text(argv[2], crw::String(), crw::kRegRequired);
    crw::close_key();
    return 0;  // not reached when the value is missing
}
