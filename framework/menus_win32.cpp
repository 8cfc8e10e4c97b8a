/*
 * Builds a popup menu with "Help" first and the caller's items after it, shows it and returns the
 * chosen identifier.
 */
#include "framework/menus_win32.h"

namespace crw::framework {

int context_menu(HWND owner, HWND control, POINT where, int help_id, const Array<ContextItem>& items) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(help_id), kHelpItem);
    for (const ContextItem& item : items) {
        if (item.text.empty())
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.id),
                        item.text.c_str());
    }
    // Windows reports -1,-1 when the menu is opened from the keyboard, so a point just inside the
    // control, or the owner, is used.
    if (where.x == -1 && where.y == -1) {
        RECT area;
        GetWindowRect(control ? control : owner, &area);
        where = POINT{area.left + 8, area.top + 8};
    }
    // TPM_RETURNCMD makes the call return the identifier instead of sending WM_COMMAND; closing
    // the menu without a choice gives 0.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, where.x, where.y, 0,
                                      owner, nullptr);
    DestroyMenu(menu);
    return chosen;
}

}  // namespace crw::framework
