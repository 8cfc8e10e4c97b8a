// The end of an installation: the success or partial-success box, the
// installation log and, on request, the log shown with its viewer.
#include <windows.h>

#include "archive/archive_format.h"
#include "core/date_time.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "strings/string_numbers.h"
#include "stub/install_log_text.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/system_integration.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_format.h"

namespace crw::stub {
namespace {

int message_box(const String& text, int caption_number, UINT style) {
    const String caption = interface_string(caption_number);
    return MessageBoxA(stub_state().background_window, text.c_str(), caption.c_str(), style);
}

// Copies the state as it stands at the call, so notes and problems must be complete by then.
bool write_install_log(const StubState& state, const String& path) {
    InstallLogFacts facts;
    facts.product = state.product_name;
    facts.date = current_short_date_time();
    facts.reinstall = state.reinstall;
    facts.location = state.install_dir;
    facts.version = state.product_version;
    facts.notes = state.notes;
    facts.problems = state.problems;
    return write_whole_file(path, install_log_text(facts));
}

}  // namespace

// The box comes before the log is written, so the user's answer waits in view_log until the file
// exists. An automatic run shows no box and never opens the log.
void report_installation_result() {
    StubState& state = stub_state();
    const String log_path = join(uninstall_directory(state.install_dir), kInstallLogName);
    // Taken before the success caption is added to problems below; afterwards that text no longer
    // tells whether anything failed.
    const bool had_problems = !state.problems.empty();
    bool view_log = false;
    if (!had_problems) {
        if (!state.automatic)
            message_box(interface_string(text::kInstallationSuccessful), text::kInstallationSuccessfulTitle,
                        MB_OK | MB_ICONINFORMATION);
        // The log ends with the problems text, so on success this caption becomes its closing
        // line.
        state.problems += interface_string(text::kInstallationSuccessfulTitle) + "\r\n\r\n";
    } else if (!state.automatic) {
        const String text = format_with_path(interface_string(text::kPartialSuccess), log_path);
        view_log = message_box(text, text::kPartialSuccessTitle, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    }
    bool written = false;
    // Problems force a log even without the flag, so a user who was offered the log gets one
    // unless writing fails. Notes alone, such as a file left as up to date, are also enough.
    if ((state.flags & archive::kFlagGenerateLog) || had_problems || !state.notes.empty())
        written = write_install_log(state, log_path);
    if (view_log && written) open_document(log_path);
}

}  // namespace crw::stub
