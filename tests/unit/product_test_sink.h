// A MessageSink for tests: records every message and focus move, and answers
// questions, name dialogues and file dialogues from scripted queues (an
// exhausted queue answers No / Cancel).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "product/store_messages.h"

namespace crw::test {

// Stands in for the user interface in tests: code under test calls the MessageSink methods, and
// the test sets the queues beforehand and checks the records afterwards. Calls are stored before a
// queue is consulted, so a refused or unanswered dialogue still leaves its trace.
struct RecordedFocus {
    FocusTarget target;
    int32_t row;
    FileSpecColumn column;
};

class RecordingSink : public MessageSink {
public:
    void error(const String& text) override { errors.emplace_back(text.c_str()); }
    void information(const String& text, const String& title) override {
        // Title and text are joined with a bar, so one string comparison checks both; questions
        // and name dialogues use the same form.
        informations.emplace_back(std::string(title.c_str()) + "|" + text.c_str());
    }
    bool ask_yes_no(const String& text, const String& title) override {
        questions.emplace_back(std::string(title.c_str()) + "|" + text.c_str());
        if (answers.empty()) return false;
        bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    bool ask_name(const String& title, const String& prompt, int32_t max_length, String& name) override {
        name_dialogues.emplace_back(std::string(title.c_str()) + "|" + prompt.c_str());
        last_name_limit = max_length;
        if (names.empty()) return false;
        // The scripted name is handed over without being cut to max_length, so keeping to the
        // limit is up to the script.
        name = names.front().c_str();
        names.pop_front();
        return true;
    }
    bool choose_file(const FileDialogRequest& request, String& path) override {
        file_dialogues.push_back(request);
        if (files.empty()) return false;
        path = files.front().c_str();
        // On Cancel, path stays as the caller set it.
        files.pop_front();
        return true;
    }
    void show_text(const String& title, const String& text) override {
        // Keeps the latest text only; a second call overwrites the first.
        shown_title = title.c_str();
        shown_text = text.c_str();
    }
    void focus(FocusTarget target, int32_t row, FileSpecColumn column) override {
        focuses.push_back({target, row, column});
    }

    // Scripts.
    std::deque<bool> answers;
    std::deque<std::string> names;
    std::deque<std::string> files;

    // Records.
    std::vector<std::string> errors;
    std::vector<std::string> informations;
    std::vector<std::string> questions;
    std::vector<std::string> name_dialogues;
    std::vector<FileDialogRequest> file_dialogues;
    std::vector<RecordedFocus> focuses;
    std::string shown_title;
    std::string shown_text;
    int32_t last_name_limit = 0;
};

}  // namespace crw::test
