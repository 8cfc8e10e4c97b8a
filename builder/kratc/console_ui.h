// The console builder's BuildUi: messages on the error stream with the option
// key at fault, questions answered from the options, a progress bar with the
// phase and the elapsed time when the error stream is a terminal, and the
// summary on the output stream. Ctrl+C during a progress phase aborts the build.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "builder/build_ui.h"
#include "builder/kratc/kratc_options.h"
#include "strings/catalogue.h"

namespace crw::kratc {

class ConsoleSink : public MessageSink {
public:
    explicit ConsoleSink(bool yes) : yes_(yes) {}
    void error(const String& text) override;
    void information(const String& text, const String& title) override;
    bool ask_yes_no(const String& text, const String& title) override;
    bool ask_name(const String&, const String&, int32_t, String&) override { return false; }
    bool choose_file(const FileDialogRequest&, String&) override { return false; }
    void show_text(const String& title, const String& text) override;
    void focus(FocusTarget target, int32_t row, FileSpecColumn column) override;

    int32_t errors = 0;

private:
    bool yes_;
};

class ConsoleBuildUi : public builder::BuildUi {
public:
    ConsoleBuildUi(const KratcOptions& options, const StringCatalogue& catalogue);
    ~ConsoleBuildUi() override;

    MessageSink& messages() override { return sink_; }
    void focus_option(Option option) override;
    void focus_file_table() override;
    void open_string_editor(int32_t entry_index, int32_t language) override;
    void open_progress(const String& caption, const String& text) override;
    bool update_progress(double fraction) override;
    void clear_cancel() override;
    uint32_t close_progress() override;
    bool progress_open() const override { return open_; }
    bool confirm_abort_build() override;
    void dispatch_messages() override {}
    int32_t choose_media_size(uint32_t media_size, AppSettings& app) override;
    builder::DriveErrorChoice drive_error(const String& text) override;
    bool show_summary(const String& text, bool offer_run) override;

    const ConsoleSink& sink() const { return sink_; }

private:
    void draw(double fraction);

    const KratcOptions& options_;
    const StringCatalogue& catalogue_;
    ConsoleSink sink_;
    bool terminal_ = false;
    bool open_ = false;
    String phase_;
    std::chrono::steady_clock::time_point opened_;
    int32_t retries_ = 0;
};

}  // namespace crw::kratc
