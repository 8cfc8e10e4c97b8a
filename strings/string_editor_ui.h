// What the string editor needs from its window: message boxes, file
// dialogues, restoring a minimised window, a short pause, and the clipboard.
// The window implements it over Win32; tests implement it with scripts.
#pragma once
#include "core/string.h"

namespace crw::editor {

enum class Answer { Yes, No, Cancel };

struct ProjectFileDialog {
    const char* title = nullptr;    // "Open Project" or "Save Project"
    const char* filter = nullptr;   // "String Files (*.STR)"
    const char* pattern = nullptr;  // "*.STR"
    String folder;                  // folder to start in (ProjectDir)
    String file;                    // file name to start with
    bool save = false;
};

class EditorUi {
public:
    virtual ~EditorUi() = default;
    // An error box titled "Error".
    virtual void error(const String& text) = 0;
    virtual bool ask_yes_no(const String& text, const String& caption) = 0;
    virtual Answer ask_yes_no_cancel(const String& text, const String& caption) = 0;
    // False when the user cancels.
    virtual bool choose_file(const ProjectFileDialog& dialog, String& path) = 0;
    // Brings a minimised window back before a question.
    virtual void restore_window() = 0;
    virtual void pause(int milliseconds) = 0;
};

// The clipboard under the private format "Interface String Language".
class LanguageClipboard {
public:
    virtual ~LanguageClipboard() = default;
    // Replaces the clipboard's content with `data`; false on failure.
    virtual bool put(const String& data) = 0;
    // The data of the private format; false when the clipboard has none.
    virtual bool get(String& data) = 0;
};

}  // namespace crw::editor
