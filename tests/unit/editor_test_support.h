// Test doubles for the string editor: a user interface that answers from
// scripts and records what it showed, an in-memory clipboard, and a fixture
// with a folder of its own and a catalogue holding the fixed entries.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/file.h"
#include "strings/catalogue.h"
#include "strings/string_editor.h"

namespace crw::test {

class ScriptedEditorUi : public editor::EditorUi {
public:
    std::deque<bool> yes_no;                   // empty: No
    std::deque<editor::Answer> yes_no_cancel;  // empty: Cancel
    std::deque<std::string> files;             // empty: the dialogue is cancelled
    std::function<void(int)> on_pause;

    std::vector<std::string> errors;
    std::vector<std::string> questions;  // "caption|text"
    std::vector<editor::ProjectFileDialog> dialogs;
    std::vector<int> pauses;
    int restores = 0;

    void error(const String& text) override { errors.emplace_back(text.c_str()); }
    bool ask_yes_no(const String& text, const String& caption) override {
        questions.push_back(std::string(caption.c_str()) + "|" + text.c_str());
        if (yes_no.empty()) return false;
        const bool answer = yes_no.front();
        yes_no.pop_front();
        return answer;
    }
    editor::Answer ask_yes_no_cancel(const String& text, const String& caption) override {
        questions.push_back(std::string(caption.c_str()) + "|" + text.c_str());
        if (yes_no_cancel.empty()) return editor::Answer::Cancel;
        const editor::Answer answer = yes_no_cancel.front();
        yes_no_cancel.pop_front();
        return answer;
    }
    bool choose_file(const editor::ProjectFileDialog& dialog, String& path) override {
        dialogs.push_back(dialog);
        if (files.empty()) return false;
        path = files.front().c_str();
        files.pop_front();
        return true;
    }
    void restore_window() override { ++restores; }
    void pause(int milliseconds) override {
        pauses.push_back(milliseconds);
        if (on_pause) on_pause(milliseconds);
    }
};

class MemoryClipboard : public editor::LanguageClipboard {
public:
    bool holds_language = false;  // the private format is on the clipboard
    String data;
    bool put_fails = false;

    bool put(const String& bytes) override {
        if (put_fails) return false;
        data = bytes;
        holds_language = true;
        return true;
    }
    bool get(String& bytes) override {
        if (!holds_language) return false;
        bytes = data;
        return true;
    }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("crw_editor_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        add_default_strings(catalogue);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    String folder() const { return folder_.string().c_str(); }
    // Built like the editor builds paths (a backslash before the name).
    String path(const char* name) const { return join(folder(), name); }
    std::string read(const String& file) const {
        String content;
        if (!read_whole_file(file, content)) return "<missing>";
        return std::string(content.data() ? content.data() : "", content.length());
    }
    bool exists(const char* name) const { return std::filesystem::exists(folder_ / name); }

    // Index of the entry with `number` in catalogue order.
    int32_t entry_index(int32_t number) const {
        for (int32_t e = 0; e < catalogue.entry_count(); ++e)
            if (catalogue.entry(e).number == number) return e;
        return -1;
    }

    std::filesystem::path folder_;
    StringCatalogue catalogue;
    ScriptedEditorUi ui;
};

}  // namespace crw::test
