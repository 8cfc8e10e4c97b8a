// Dialogue templates built in memory, so that the framework's message boxes,
// prompts and progress windows are ordinary dialogues (class "#32770") with
// child controls, without a resource file. Controls are laid out in pixels
// by the dialogue's own WM_INITDIALOG; the template only lists them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/string.h"

namespace crw::framework {

// Predefined control classes of dialogue templates.
inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kEditClass = 0x0081;
inline constexpr WORD kStaticClass = 0x0082;

class DialogTemplate {
public:
    DialogTemplate(const String& caption, DWORD style);
    // A control of a predefined class, or of a named class when
    // `class_name` is given.
    void add(WORD class_atom, const String& text, WORD id, DWORD style);
    void add_named(const char* class_name, const String& text, WORD id, DWORD style);
    const DLGTEMPLATE* get();

private:
    void align();
    void add_text(const String& text);
    void begin_item(WORD id, DWORD style);

    std::vector<WORD> words_;
    WORD count_ = 0;
    size_t count_index_ = 0;
};

}  // namespace crw::framework
