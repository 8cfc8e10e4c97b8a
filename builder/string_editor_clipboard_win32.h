// The system clipboard under the private format "Interface String Language".
#pragma once
#include <windows.h>

#include "strings/string_editor_ui.h"

namespace crw::editor {

class Win32LanguageClipboard : public LanguageClipboard {
public:
    // `owner` becomes the clipboard's owner while it is open (may be null).
    explicit Win32LanguageClipboard(HWND owner) : owner_(owner) {}
    bool put(const String& data) override;
    bool get(String& data) override;

    // The format number the system gives for the name; 0 on failure.
    static UINT format();

private:
    HWND owner_;
};

}  // namespace crw::editor
