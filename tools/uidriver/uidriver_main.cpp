// uidriver: runs a Windows program as a person would and reports what it shows.
//
//   uidriver [--timeout MS] [--dir DIR] [--press TEXT]... [--cmdline-env VAR]
//            APPLICATION [COMMAND LINE]
//
// Every dialogue or message box the program shows is printed as one line of
// JSON; the next --press text is then pressed (without one left, the first
// button). At the end {"exit":N} gives the exit code. The command line is
// passed exactly as given (from the argument, or from the environment
// variable VAR, which Wine leaves untouched); without one it is the quoted
// application path.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/uidriver/ui_driver.h"

using namespace crw::uidriver;

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: uidriver [--timeout MS] [--dir DIR] [--press TEXT]... [--cmdline-env VAR] "
                 "APPLICATION [COMMAND LINE]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    int timeout_ms = 20000;
    std::string directory;
    std::vector<std::string> presses;
    std::string command_line;
    bool have_command_line = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (option == "--timeout") {
            timeout_ms = std::atoi(value);
        } else if (option == "--dir") {
            directory = value;
        } else if (option == "--press") {
            presses.push_back(value);
        } else if (option == "--cmdline-env") {
            const char* text = std::getenv(value);
            if (!text) {
                std::fprintf(stderr, "uidriver: environment variable %s is not set\n", value);
                return 2;
            }
            command_line = text;
            have_command_line = true;
        } else {
            return usage();
        }
    }
    if (i >= argc) return usage();
    const std::string application = argv[i++];
    if (i < argc) {
        command_line = argv[i++];
        have_command_line = true;
    }
    if (!have_command_line) command_line = "\"" + application + "\"";

    Process process;
    if (!process.start(application, command_line, directory)) {
        std::fprintf(stderr, "uidriver: cannot start %s (error %lu)\n", application.c_str(),
                     GetLastError());
        return 2;
    }
    size_t next_press = 0;
    Dialog dialog;
    while (process.wait_for_dialog(dialog, timeout_ms)) {
        std::printf("%s\n", dialog.to_json().c_str());
        std::fflush(stdout);
        bool pressed = next_press < presses.size()
                           ? press_button(dialog, presses[next_press++])
                           : (!dialog.buttons.empty() && press_button_id(dialog, dialog.buttons[0].id));
        if (!pressed) {
            std::fprintf(stderr, "uidriver: no button to press\n");
            process.terminate();
            return 3;
        }
        // Wait for this dialogue to close before looking for the next one.
        for (int waited = 0; IsWindow(dialog.window) && waited < timeout_ms; waited += 50) Sleep(50);
    }
    DWORD exit_code = 0;
    if (!process.wait_for_exit(timeout_ms, exit_code)) {
        std::printf("{\"timeout\":true}\n");
        process.terminate();
        return 4;
    }
    std::printf("{\"exit\":%lu}\n", exit_code);
    return 0;
}
