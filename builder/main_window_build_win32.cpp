// Build archive from the main window: the build pipeline run against the
// window's framework windows (progress, questions, media size, summary).
#include "builder/build_pipeline.h"
#include "builder/krat_media_size.h"
#include "builder/krat_media_size_win32.h"
#include "builder/krat_texts.h"
#include "builder/main_window_win32.h"
#include "core/file_system.h"
#include "framework/dialogs_win32.h"
#include "framework/progress_window_win32.h"
#include "product/store_registry.h"
#include "strings/catalogue.h"

namespace crw::krat {

// The build's interface over the main window.
class WindowBuildUi : public builder::BuildUi {
public:
    explicit WindowBuildUi(MainWindow& window) : window_(window) {}

    // The main window is itself the MessageSink, so what the pipeline reports goes through the
    // same window as the messages of run_command.
    MessageSink& messages() override { return window_; }
    void focus_option(Option option) override { window_.focus_control(control_of_option(option)); }
    void focus_file_table() override { window_.focus(FocusTarget::FileSpecCell, -1, FileSpecColumn::Filename); }
    void open_string_editor(int32_t, int32_t) override { window_.not_available("The interface string editor"); }

    void open_progress(const String& caption, const String& text) override {
        // A window left over from an earlier step is closed first, so at most one progress window
        // belongs to a build.
        progress_.close();
        progress_.open(window_.handle(), caption, text);
    }
    bool update_progress(double fraction) override { return progress_.update(fraction); }
    void clear_cancel() override { progress_.clear_cancel(); }
    uint32_t close_progress() override { return progress_.close(); }
    bool progress_open() const override { return progress_.is_open(); }

    bool confirm_abort_build() override {
        // The question is owned by the progress window while that is open, so it appears above it;
        // otherwise the main window owns it. drive_error chooses its owner the same way.
        HWND owner = progress_.is_open() ? progress_.handle() : window_.handle();
        return framework::yes_no_box(owner, builder::kAbortBuildQuestion, builder::kAbortBuildCaption);
    }
    void dispatch_messages() override { framework::pump_messages(); }

    int32_t choose_media_size(uint32_t media_size, AppSettings& app) override {
        // The dialog takes a plain function and a context pointer; &window_ is that context, which
        // help() casts back to MainWindow.
        return media_size_dialog(window_.handle(), media_size, app, &WindowBuildUi::help, &window_);
    }

    builder::DriveErrorChoice drive_error(const String& text) override {
        framework::MessageBoxRequest request;
        request.caption = builder::kDriveErrorCaption;
        request.text = text;
        request.icon = framework::BoxIcon::Error;
        request.buttons.add(builder::kDriveErrorRetryText);
        request.buttons.add(builder::kDriveErrorSkipText);
        request.buttons.add(builder::kDriveErrorAbortText);
        // The result is the index of the button in the order added: 0 Retry, 1 Skip. Whatever else
        // comes back, including 2 for the third button, aborts, so a change in button order must
        // be matched here.
        switch (framework::message_box(progress_.is_open() ? progress_.handle() : window_.handle(), request)) {
            case 0: return builder::DriveErrorChoice::Retry;
            case 1: return builder::DriveErrorChoice::Skip;
            default: return builder::DriveErrorChoice::Abort;
        }
    }

    bool show_summary(const String& text, bool offer_run) override {
        framework::MessageBoxRequest request;
        request.caption = builder::kSummaryCaption;
        request.text = text;
        // The leading backtick marks the default button. Return is added first and so has index 0.
        request.buttons.add(String("`") + builder::kSummaryReturnButton);
        if (offer_run) request.buttons.add(builder::kSummaryRunButton);
        // Index 1 is the Run button, which exists only when offer_run is set; without it the box
        // offers just Return and the result is false.
        return framework::message_box(window_.handle(), request) == 1;
    }

private:
    static void help(void* window) { static_cast<MainWindow*>(window)->open_help(kMediaHelpKeyword); }

    MainWindow& window_;
    framework::ProgressWindow progress_;
};

// Builds the environment the pipeline needs, runs it with this window as its interface, then
// brings the window up to date. ui lives only for this call, so nothing may keep a reference to it
// afterwards.
void MainWindow::run_build() {
    framework::WaitCursor wait;
    WindowBuildUi ui(*this);
    builder::BuildEnvironment environment;
    environment.builder_dir = program_folder();
    // File names can be appended directly once the folder ends in a backslash: "C:\Krat" becomes
    // "C:\Krat\", while "C:\" stays as it is. The empty test comes first because length() - 1
    // would otherwise index before the text.
    if (!environment.builder_dir.empty() && environment.builder_dir[environment.builder_dir.length() - 1] != '\\')
        environment.builder_dir += '\\';
    environment.store_product = [this] { save_product(session_, *this); };
    environment.tick_count = [] { return static_cast<uint32_t>(GetTickCount()); };
    environment.catalogue = &interface_catalogue();
    // Passed in as the starting value and read again after the build: if it has turned false while
    // build_ still repeats, the repetition is stopped.
    environment.repeat_build = build_.repeating();
    // Setting the lowest bit keeps the seed from being zero: a tick count of 0 gives 1, and 1000
    // gives 1001.
    environment.random_seed = GetTickCount() | 1;
    const builder::BuildResult result = builder::build_archive(session_, ui, environment);
    // Covers a build that returned with its progress window still open, before the main window is
    // refreshed or an archive started.
    ui.close_progress();
    // Cancelling the packing ends a repeated build.
    if (build_.repeating() && !environment.repeat_build) build_.stop_repeating();
    refresh_enabling();
    // Comes last, so the archive starts only after the progress window is closed and the repeat
    // state settled.
    if (result.run_requested) test_archive(false);
}

}  // namespace crw::krat
