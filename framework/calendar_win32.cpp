/*
 * Shows a month calendar in a modal dialogue built in memory and reports how it was closed as a
 * DateChoice. pick_date lists the controls without positions and passes a pointer to its local
 * state. calendar_procedure stores that pointer at WM_INITDIALOG, lays out the window around the
 * calendar and ends the dialogue with the choice as its result. The caller's date is written for
 * OK alone, so Cancel and "No date" leave it as it was.
 */
#include "framework/calendar_win32.h"

#include <commctrl.h>

#include "framework/dialog_template_win32.h"
#include "framework/window_win32.h"

namespace crw::framework {
namespace {

constexpr WORD kCalendarId = 10;
constexpr WORD kClearId = 11;

struct CalendarState {
    // The caller's own date, not a copy: it gives the start selection and receives the chosen day.
    DateTime* date;
};


INT_PTR CALLBACK calendar_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<CalendarState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<CalendarState*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            HWND calendar = GetDlgItem(dialog, kCalendarId);
            RECT needed{};
            MonthCal_GetMinReqRect(calendar, &needed);
            // The calendar's minimum size depends on its font, so it is asked for at run time. A
            // width of 160 or less becomes 220, and a height of 120 or less becomes 160.
            const int width = needed.right > 160 ? needed.right : 220;
            const int height = needed.bottom > 120 ? needed.bottom : 160;
            place_child(dialog, kCalendarId, 12, 12, width, height);
            // Without a date the selection is not touched, and the calendar starts on today.
            if (state->date->has_date) {
                SYSTEMTIME start{};
                start.wYear = static_cast<WORD>(state->date->year);
                start.wMonth = static_cast<WORD>(state->date->month);
                start.wDay = static_cast<WORD>(state->date->day);
                MonthCal_SetCurSel(calendar, &start);
            }
            const int y = 12 + height + 12;
            // Two gaps of 8 separate the three buttons: a width of 220 gives (220 - 16) / 3 = 68
            // for each.
            const int button = (width - 16) / 3;
            place_child(dialog, IDOK, 12, y, button, 25);
            place_child(dialog, kClearId, 12 + button + 8, y, button, 25);
            place_child(dialog, IDCANCEL, 12 + 2 * (button + 8), y, button, 25);
            RECT frame{0, 0, width + 24, y + 25 + 12};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE, 0);
            SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDOK: {
                    SYSTEMTIME chosen{};
                    MonthCal_GetCurSel(GetDlgItem(dialog, kCalendarId), &chosen);
                    *state->date = DateTime::date(chosen.wYear, chosen.wMonth, chosen.wDay);
                    EndDialog(dialog, static_cast<INT_PTR>(DateChoice::Chosen));
                    return TRUE;
                }
                case kClearId:
                    EndDialog(dialog, static_cast<INT_PTR>(DateChoice::Cleared));
                    return TRUE;
                // Esc and the title bar's close button arrive here too, because the dialogue
                // manager turns them into IDCANCEL.
                case IDCANCEL:
                    EndDialog(dialog, static_cast<INT_PTR>(DateChoice::Cancelled));
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

DateChoice pick_date(HWND owner, const String& caption, DateTime& date) {
    // Can live on the stack, since the modal call below returns after the dialogue has ended.
    CalendarState state{&date};
    DialogTemplate dialog(caption, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER);
    dialog.add_named(MONTHCAL_CLASSA, "", kCalendarId, WS_TABSTOP);
    dialog.add(kButtonClass, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.add(kButtonClass, "No date", kClearId, WS_TABSTOP);
    dialog.add(kButtonClass, "Cancel", IDCANCEL, WS_TABSTOP);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    return static_cast<DateChoice>(
        DialogBoxIndirectParamA(instance, dialog.get(), owner, calendar_procedure, reinterpret_cast<LPARAM>(&state)));
}

}  // namespace crw::framework
