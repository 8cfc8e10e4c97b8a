// Context menus: every control's menu starts with "Help", followed by the
// control's own items; the chosen item's identifier is returned.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::framework {

inline constexpr const char kHelpItem[] = "Help";

struct ContextItem {
    String text;      // empty text: a separator
    int id = 0;
    bool enabled = true;
};

// Shows the menu at `where` (screen coordinates; -1,-1 places it at the
// control) and returns the chosen identifier, 0 for none. "Help" gives
// `help_id`.
int context_menu(HWND owner, HWND control, POINT where, int help_id, const Array<ContextItem>& items);

}  // namespace crw::framework
