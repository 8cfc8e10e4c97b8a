// A small UI driver for end-to-end tests: starts a program with an exact
// command line, waits for its dialogues and message boxes, reads their
// caption, texts and buttons, presses buttons as a person would, and reports
// the program's exit code.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace crw::uidriver {

struct Control {
    int id = 0;
    std::string class_name;
    std::string text;
    HWND window = nullptr;
};

struct Dialog {
    HWND window = nullptr;
    std::string caption;
    std::vector<std::string> texts;  // static texts and edit contents, in child order
    std::vector<Control> buttons;

    // All texts joined with '\n' (handy for comparisons).
    std::string joined_text() const;
    // One line of JSON: {"caption":...,"texts":[...],"buttons":[{"id":1,"text":"OK"}]}
    std::string to_json() const;
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `application` with exactly `command_line` (the whole line,
    // program token included) in `directory` (empty: the current one).
    bool start(const std::string& application, const std::string& command_line,
               const std::string& directory = "");
    // Waits until the process shows a visible dialogue (class #32770) or
    // ends; returns true with the dialogue read into `dialog`.
    bool wait_for_dialog(Dialog& dialog, int timeout_ms);
    // Waits for the process to end; false on timeout.
    bool wait_for_exit(int timeout_ms, DWORD& exit_code);
    void terminate();
    DWORD id() const { return info_.dwProcessId; }
    bool running() const;

private:
    PROCESS_INFORMATION info_{};
};

// The first visible dialogue (class #32770) of `process` (0: any process)
// that `accept` takes (no test: any), or null.
HWND find_visible_dialog(DWORD process, const std::function<bool(HWND)>& accept = {});

// Reads a dialogue's caption, texts and buttons.
Dialog read_dialog(HWND window);
// Presses the button whose text (without '&') equals `text`; false when none.
bool press_button(const Dialog& dialog, const std::string& text);
bool press_button_id(const Dialog& dialog, int id);

std::string json_quote(const std::string& text);

}  // namespace crw::uidriver
