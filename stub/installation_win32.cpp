// The installation's main sequence, from the language choice to the restart.
// Each step runs after the previous one; every end goes through exit_stub.
#include <windows.h>

#include "archive/archive_format.h"
#include "core/date_time.h"
#include "core/file_system.h"
#include "core/registry.h"
#include "stub/background_window.h"
#include "stub/batch_runner.h"
#include "stub/dialogs.h"
#include "stub/installation.h"
#include "stub/installation_rules.h"
#include "stub/installation_steps.h"
#include "stub/progress.h"
#include "stub/registration_text.h"
#include "stub/safe_format.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/system_integration.h"
#include "stub/uninstall_key.h"
#include "strings/string_numbers.h"

namespace crw::stub {
namespace {

using namespace archive;

constexpr uint32_t kStageHoldMs = 700;

// A product's uninstall key, opened for reading only (never created here)
// as the current key of the registry layer while the object lives.
class UninstallKey {
public:
    explicit UninstallKey(const String& product)
        : open_(open_key(product_uninstall_key(product), kRegOpenExisting)) {}
    ~UninstallKey() {
        if (open_) close_key();
    }
    UninstallKey(const UninstallKey&) = delete;
    UninstallKey& operator=(const UninstallKey&) = delete;

    bool has_value(const char* name) const { return open_ && value_exists(name); }
    // A text value ("" when absent or not text), up to its first zero.
    String text(const char* name) const {
        uint32_t type = 0;
        String value;
        if (!open_ || !read_typed_value(name, type, value) || (type != kRegTypeText && type != kRegTypeExpandText))
            return String();
        int32_t length = 0;
        while (length < value.length() && value[length]) ++length;
        value.set_length(length);
        return value;
    }

private:
    bool open_;
};

// Anything but Yes counts as no, also a box that could not be shown.
bool yes_no(const String& text, const String& caption, unsigned icon) {
    return message_box(text, caption, MB_YESNO | icon) == IDYES;
}

// Step 1.
void choose_language() {
    StubState& state = stub_state();
    // Set before the early return, so automatic runs and archives with at most one language go on
    // with language 0.
    state.language = 0;
    if (state.languages.size() <= 1 || state.automatic) return;
    if (!run_language_dialog()) stop_installation(Outcome::Cancelled);
}

// Step 3.
void check_expiration() {
    const StubState& state = stub_state();
    if (!archive_expired(current_date_time(), state.expiration_day, state.expiration_month,
                         state.expiration_year))
        return;
    const String date =
        expiration_text(state.expiration_day, state.expiration_month, state.expiration_year);
    stub_fatal_error(format_checked(interface_string(text::kArchiveExpired), "s", date.c_str()));
}

// Step 4.
void check_master_product() {
    StubState& state = stub_state();
    if (!(state.flags & kFlagMustExist)) return;
    const String master = state.master_product.empty() ? state.product_name : state.master_product;
    UninstallKey key(master);
    if (!key.has_value("UninstallString") && !key.has_value("QuietUninstallString")) {
        error_box(format_checked(interface_string(text::kRequiredProductNotInstalled), "s",
                                 master.c_str()));
        stop_installation(Outcome::NotInstallable);
    }
    if (state.install_dir.equals("<master>", false)) state.install_dir = key.text(kValueInstallLocation);
}

// Step 5: true when a previous installation exists.
bool read_previous_installation() {
    StubState& state = stub_state();
    if (!(state.flags & kFlagUninstallable)) return false;
    UninstallKey key(state.product_name);
    state.previous_location = key.text(kValueInstallLocation);
    state.previous_version = key.text("DisplayVersion");
    state.previous_shared_files = key.text(kValueSharedFiles);
    return !state.previous_location.empty() && folder_exists(state.previous_location);
}

// Step 6.
void greet() {
    if (stub_state().automatic) return;
    String greeting = interface_string(text::kInstallerGreeting);
    greeting.replace("<product>", stub_state().product_name, false);
    greeting.replace("<os>", windows_folder(), false);
    const String caption = String::format("Cratewright v%.1f", kVersion);
    if (!yes_no(greeting, caption, MB_ICONINFORMATION)) stop_installation(Outcome::Cancelled);
}

// Steps 7 and 8.
void show_licence_and_readme() {
    const StubState& state = stub_state();
    if (state.automatic) return;
    // An empty text skips its dialogue, and the readme appears only after the licence has been
    // accepted.
    if (!state.licence.empty() && !run_licence_dialog(state.licence))
        stop_installation(Outcome::Cancelled);
    if (!state.readme.empty() && !run_readme_dialog(state.readme))
        stop_installation(Outcome::Cancelled);
}

// Step 9 (a previous installation exists).
void decide_on_previous_installation() {
    StubState& state = stub_state();
    if (state.flags & kFlagMustUninstall) {
        state.automatic = false;
        error_box(interface_string(text::kUninstallPreviousInstallation));
        stop_installation(Outcome::NotInstallable);
    }
    if (!state.automatic) {
        const int first = previous_installation_text_number(state.previous_version,
                                                            state.product_version);
        // Appended piece by piece: a chain of + costs a temporary text per step.
        String question = interface_string(first);
        question += "\r\n";
        question += state.previous_location;
        question += "\r\n\r\n";
        question += interface_string(text::kOverwritePreviousInstallationQuestion);
        if (!yes_no(question, interface_string(text::kPreviousInstallationFound), MB_ICONQUESTION))
            stop_installation(Outcome::Cancelled);
    }
    state.reinstall = true;
    state.install_dir = state.previous_location;
}

// Step 17: true when the computer is to be restarted.
bool ask_for_reboot() {
    const StubState& state = stub_state();
    if (!(state.flags & kFlagReboot)) return false;
    // With the flag set, an automatic run restarts without a question.
    if (state.automatic) return true;
    return yes_no(interface_string(text::kRebootRequired), interface_string(text::kWarningTitle),
                  MB_ICONQUESTION);
}

// Step 19: only paths longer than 3 characters; failures are ignored.
void remove_if_empty(String dir) {
    // "C:\App\" becomes "C:\App", while "C:\" has length 3 and stays whole, so the test below
    // spares a drive's root.
    if (dir.length() > 3 && dir[dir.length() - 1] == '\\') dir = dir.substr(0, dir.length() - 1);
    // RemoveDirectoryA refuses a directory that still has entries; that refusal is the test for
    // emptiness.
    if (dir.length() > 3) RemoveDirectoryA(dir.c_str());
}

// Step 20: the shutdown privilege is needed on NT to restart.
void restart_computer() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // The privilege's identifier is looked up because it can differ from one system start to
        // the next. If any step here fails, the restart is still tried.
        if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    // The call only starts the shutdown and returns, so the caller still has to end the program.
    ExitWindowsEx(EWX_REBOOT, 0);
}

// The shared-files directory, created as soon as the settings are read.
void prepare_shared_dir() {
    StubState& state = stub_state();
    if (!(state.flags & kFlagUninstallable)) return;
    state.shared_dir = special_folder(SpecialFolder::CommonFiles);
    state.shared_dir += "\\";
    state.shared_dir += state.company;
    create_folder(state.shared_dir);
}

}  // namespace

void stop_installation(Outcome outcome) {
    // exit_stub takes no argument, so the outcome has to be in the state before the call.
    stub_state().outcome = outcome;
    exit_stub();
}

int message_box(const String& text, const String& caption, unsigned style) {
    const StubState& state = stub_state();
    // The progress dialogue comes first as owner, so a box shown during extraction lies above it
    // and not behind.
    HWND owner = state.progress_dialog ? state.progress_dialog : state.background_window;
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

// The order matters: questions and refusals come before the first batch and the payload, so a user
// who cancels there has had no product files written.
void run_installation() {
    StubState& state = stub_state();
    prepare_shared_dir();
    choose_language();
    // Fetched only after the language choice, so the title and the messages that follow use the
    // chosen language.
    state.title_text = interface_string(text::kBackgroundTitle);
    repaint_background(state.background_window);
    check_expiration();
    check_master_product();
    // Read early, but acted on only after the greeting and the licence.
    const bool previous = read_previous_installation();
    greet();
    show_licence_and_readme();
    if (previous) decide_on_previous_installation();
    if (!state.reinstall) choose_install_directory();

    run_batch(state.install_dir, state.batches[kBatchPreInstall], state.shared_dir);
    open_progress_dialog();
    set_progress(0);
    set_status_string(text::kExtractingFiles);
    install_payload();
    complete_installation();
    // Runs after the payload is in place, so its commands can use the installed files.
    run_batch(state.install_dir, state.batches[kBatchPostInstall], state.shared_dir);
    hold_status(kStageHoldMs);
    close_progress_dialog();
    // Decided before the result report, which adds its own lines to problems.
    state.outcome = state.problems.empty() ? Outcome::Completed : Outcome::CompletedWithProblems;
    report_installation_result();

    // Asked before the last batch and the clean-up but carried out after them, so that the
    // shutdown cannot cut them short.
    const bool reboot = ask_for_reboot();
    run_batch(state.install_dir, state.batches[kBatchInstallerExit], state.shared_dir);
    // Both directories go only after the last batch, which is still handed their paths.
    remove_if_empty(state.shared_dir);
    remove_if_empty(state.install_dir);
    if (reboot) restart_computer();
    exit_stub();
}

}  // namespace crw::stub
