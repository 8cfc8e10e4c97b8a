// CRX-P: the self-extracting installer and uninstaller. Every path ends
// through exit_stub: exit code 1, or with /e the code of the outcome.
#include <windows.h>

#include "core/fatal.h"
#include "core/memory.h"
#include "stub/archive_opening.h"
#include "stub/background_window.h"
#include "stub/command_line.h"
#include "stub/installation.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/uninstallation.h"

namespace crw::stub {
namespace {

// The returned length counts the terminator, so a value above the buffer size means the text did
// not fit. That case, a failed call and an empty result all fall back to command.com.
String expand_comspec() {
    char buffer[MAX_PATH + 1];
    DWORD length = ExpandEnvironmentStringsA("%comspec%", buffer, sizeof buffer);
    if (length == 0 || length > sizeof buffer || buffer[0] == 0) return "command.com";
    return buffer;
}

// The two error cases have no break and rely on usage_error not returning. The options go into the
// shared state before uninstall_product is called, because it takes no arguments.
void apply_command_line(StubState& state, const String& tail) {
    CommandLine line = parse_command_line(tail);
    switch (line.error) {
        case CommandLineError::UnexpectedParameter:
            usage_error("Unexpected command line parameter:\n" + line.bad_atom);
        case CommandLineError::IllegalAtom:
            usage_error("Illegal command line atom:\n" + line.bad_atom);
        case CommandLineError::None:
            break;
    }
    state.automatic = line.automatic;
    state.directory_override = line.directory_override;
    state.product_name = line.product_name;
    state.report_outcome = line.report_outcome;
    if (line.uninstall) {
        if (state.product_name.empty()) usage_error("Product name required");
        uninstall_product();
    }
}

[[noreturn]] void run(HINSTANCE instance, const char* tail) {
    StubState& state = stub_state();
    install_out_of_memory_handler();
    // Fatal errors keep the default caption, "FATAL ERROR".
    state.command_interpreter = expand_comspec();
    state.instance = instance;
    const String command_tail = tail ? tail : "";
    state.title_colour = GetSysColor(COLOR_WINDOWTEXT);
    state.top_colour = GetSysColor(COLOR_WINDOW);
    state.bottom_colour = 0;
    state.one_colour = true;
    state.background_window = create_background_window(instance);
    set_fatal_owner(state.background_window);

    apply_command_line(state, command_tail);
    open_archive();
    run_installation();
}

}  // namespace
}  // namespace crw::stub

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR tail, int) { crw::stub::run(instance, tail); }
