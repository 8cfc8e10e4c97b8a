// A BuildUi for tests: records every message, focus move, progress window,
// question and summary, and answers from scripts (an exhausted script answers
// No, Cancel or Abort).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "builder/build_ui.h"
#include "product_test_sink.h"

namespace crw::test {

class RecordingBuildUi : public builder::BuildUi {
public:
    MessageSink& messages() override { return sink; }
    void focus_option(Option option) override { option_focuses.push_back(option); }
    void focus_file_table() override { ++file_table_focuses; }
    void open_string_editor(int32_t entry, int32_t language) override {
        editor_openings.push_back({entry, language});
    }
    void open_progress(const String& caption, const String& text) override {
        progress_windows.emplace_back(std::string(caption.c_str()) + "|" + text.c_str());
        open = true;
    }
    bool update_progress(double) override {
        ++updates;
        if (cancel_at_update > 0 && updates >= cancel_at_update && !cancel_cleared) return true;
        return false;
    }
    void clear_cancel() override { cancel_cleared = true; }
    uint32_t close_progress() override {
        open = false;
        return progress_ms;
    }
    bool progress_open() const override { return open; }
    bool confirm_abort_build() override {
        ++abort_questions;
        if (abort_answers.empty()) return false;
        bool yes = abort_answers.front();
        abort_answers.pop_front();
        return yes;
    }
    void dispatch_messages() override { ++dispatches; }
    int32_t choose_media_size(uint32_t media_size, AppSettings& app) override {
        offered_media_size = media_size;
        ++media_dialogs;
        if (!new_prefix.empty()) app.span_prefix = new_prefix.c_str();
        return media_answer;
    }
    builder::DriveErrorChoice drive_error(const String& text) override {
        drive_errors.emplace_back(text.c_str());
        if (drive_answers.empty()) return builder::DriveErrorChoice::Abort;
        auto choice = drive_answers.front();
        drive_answers.pop_front();
        return choice;
    }
    bool show_summary(const String& text, bool offer_run) override {
        summaries.emplace_back(text.c_str());
        run_offered = offer_run;
        return false;
    }

    RecordingSink sink;
    // Scripts.
    int32_t cancel_at_update = 0;   // the user asks to cancel from this update on
    std::deque<bool> abort_answers;
    int32_t media_answer = 2147483647;
    std::string new_prefix;
    std::deque<builder::DriveErrorChoice> drive_answers;
    uint32_t progress_ms = 0;
    // Records.
    std::vector<Option> option_focuses;
    int32_t file_table_focuses = 0;
    std::vector<std::pair<int32_t, int32_t>> editor_openings;
    std::vector<std::string> progress_windows;
    int32_t updates = 0;
    bool cancel_cleared = false;
    bool open = false;
    int32_t abort_questions = 0;
    int32_t dispatches = 0;
    uint32_t offered_media_size = 0;
    int32_t media_dialogs = 0;
    std::vector<std::string> drive_errors;
    std::vector<std::string> summaries;
    bool run_offered = false;
};

}  // namespace crw::test
