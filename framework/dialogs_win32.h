// The framework's small dialogues: message boxes with custom button lists
// and per-button tips, the one-line prompt and the read-only text window.
// All are modal dialogues (class "#32770") owned by the given window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::framework {

enum class BoxIcon { None, Information, Question, Warning, Error };

struct MessageBoxRequest {
    String caption;
    String text;
    Array<String> buttons;  // "caption~!~tip"; a leading back-quote marks the default button
    BoxIcon icon = BoxIcon::Information;
    bool bold_first_line = false;  // the text's first line is a heading in bold
};

// Index of the chosen button; -1 when the box was closed otherwise.
int32_t message_box(HWND owner, const MessageBoxRequest& request);

// The standard boxes with the system's buttons.
void error_box(HWND owner, const String& text, const char* caption = "Error");
void information_box(HWND owner, const String& text, const String& caption);
bool yes_no_box(HWND owner, const String& text, const String& caption);

// A prompt with one field of at most `max_length` characters and OK and
// Cancel; false for Cancel. `text` holds the start value and the answer.
bool prompt_box(HWND owner, const String& caption, const String& prompt, int32_t max_length, String& text);

// A read-only text window with an OK button.
void text_window(HWND owner, const String& caption, const String& text);

}  // namespace crw::framework
