// Tool tips from the controls' hover texts: one tool-tip window per owner,
// one tool per control.
#pragma once
#include <windows.h>

#include "core/string.h"

namespace crw::framework {

class ToolTips {
public:
    ToolTips() = default;
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // Creates the tip window for the windows of `owner`.
    void create(HWND owner);
    // Gives `control` its tip (wrapped to a readable width).
    void add(HWND control, const String& text);
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }
    HWND handle() const { return tips_; }

private:
    HWND tips_ = nullptr;
    HWND owner_ = nullptr;
    bool enabled_ = true;
};

}  // namespace crw::framework
