#include "framework/dialogs_win32.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/button_text.h"
#include "framework/dialog_template_win32.h"
#include "framework/tool_tips_win32.h"
#include "framework/window_win32.h"

namespace crw::framework {
namespace {

constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kMinButtonWidth = 80;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 520;
constexpr WORD kFirstButtonId = 100;
constexpr WORD kIconId = 10;
constexpr WORD kHeadingId = 11;
constexpr WORD kTextId = 12;
constexpr WORD kFieldId = 13;

// The size of `text` wrapped to `width`. Tabs step by the font's average
// character width, and Wine's DrawText divides by that width without a check:
// a DC that reports none (seen now and then under Wine, where the program then
// ended with a division by zero) has the text measured with spaces for tabs.
SIZE measure(HWND window, HFONT font, const String& text, int width) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT area{0, 0, width, 0};
    String measured = text.empty() ? String(" ") : text;
    UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
    if (measured.find("\t") >= 0) {
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics) && metrics.tmAveCharWidth > 0) flags |= DT_EXPANDTABS;
        else measured.replace("\t", String("        "));
    }
    DrawTextA(dc, measured.c_str(), -1, &area, flags);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

// The limit of 1000 keeps ordinary captions on one line. A text of 40 pixels gives 64 and is
// raised to 80, while one of 90 gives 114.
int button_width(HWND window, HFONT font, const String& caption) {
    SIZE size = measure(window, font, caption, 1000);
    return std::max<int>(kMinButtonWidth, size.cx + 24);
}

// Sizes the dialogue's client area and centres it over its owner.
void size_and_centre(HWND dialog, int client_width, int client_height) {
    RECT frame{0, 0, client_width, client_height};
    // Turns the client size into the outer size. The frame grows to the left and above zero as
    // well, so width and height must be taken as differences.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The screen is the fallback area when there is no owner, or when the owner is hidden or
    // minimised and its rectangle would be no use for centring.
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    // A dialogue larger than its owner could otherwise start left of or above the screen, with its
    // title bar out of reach. An owner from 0 to 400 and a width of 600 give -100, which becomes
    // 0.
    x = std::max(0, x);
    y = std::max(0, y);
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}


// WM_GETFONT answers null when a window uses the system font, so the framework's control font
// stands in for it.
HFONT font_of(HWND dialog) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    return font ? font : control_font();
}

// ---- message box with custom buttons

struct BoxState {
    // Borrowed from the caller of message_box, who keeps it alive while the box is open.
    const MessageBoxRequest* request = nullptr;
    Array<ButtonText> buttons;
    String heading;
    String body;
    ToolTips tips;
    // Made by lay_out_box when there is a heading and deleted at WM_DESTROY; null otherwise.
    HFONT bold = nullptr;
};

// BoxIcon::None falls to the default and gives null, which makes the caller skip loading an icon.
LPCSTR system_icon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information: return IDI_INFORMATION;
        case BoxIcon::Question: return IDI_QUESTION;
        case BoxIcon::Warning: return IDI_WARNING;
        case BoxIcon::Error: return IDI_ERROR;
        default: return nullptr;
    }
}

// Works from the inside out: it measures the texts and buttons, derives the client width from the
// wider of the two, then places the controls from top to bottom and sizes the window from the
// final y. It needs the controls to exist already, and it leaves the bold font in the state for
// later deletion.
void lay_out_box(HWND dialog, BoxState& state) {
    HFONT font = font_of(dialog);
    const bool has_icon = state.request->icon != BoxIcon::None;
    // With an icon the text starts at 12 + 32 + 12 = 56, without one at 12.
    const int text_left = kMargin + (has_icon ? kIconSize + kMargin : 0);
    int y = kMargin;
    int text_width = 0;
    SIZE heading{0, 0};
    if (!state.heading.empty()) {
        // The heading's font is the dialogue's own font with its weight changed, so face and size
        // match the body. It is created before measuring because bold text is wider.
        LOGFONTA log{};
        GetObjectA(font, sizeof log, &log);
        log.lfWeight = FW_BOLD;
        state.bold = CreateFontIndirectA(&log);
        SendDlgItemMessageA(dialog, kHeadingId, WM_SETFONT, reinterpret_cast<WPARAM>(state.bold), FALSE);
        heading = measure(dialog, state.bold, state.heading, kMaxTextWidth);
        text_width = heading.cx;
    }
    SIZE body = measure(dialog, font, state.body, kMaxTextWidth);
    // Both texts get the wider width, so neither wraps into more lines than were measured.
    text_width = std::max<int>(text_width, body.cx);

    int buttons_width = 0;
    std::vector<int> widths;
    for (const ButtonText& button : state.buttons) {
        widths.push_back(button_width(dialog, font, button.caption));
        buttons_width += widths.back() + kGap;
    }
    // Takes off the gap after the last button: three buttons of 80 need 3 * 88 - 8 = 256. An empty
    // list gives -8, and the text then decides the client width.
    buttons_width -= kGap;
    const int client_width = std::max(text_left + text_width + kMargin, buttons_width + 2 * kMargin);

    if (has_icon) place_child(dialog, kIconId, kMargin, kMargin, kIconSize, kIconSize);
    if (!state.heading.empty()) {
        place_child(dialog, kHeadingId, text_left, y, text_width, heading.cy);
        y += heading.cy + kGap / 2;
    }
    place_child(dialog, kTextId, text_left, y, text_width, body.cy);
    // The buttons go below the text or the icon, whichever ends lower. A body 13 high beside an
    // icon gives max(25, 44) + 12 = 56.
    y = std::max(y + static_cast<int>(body.cy), has_icon ? kMargin + kIconSize : 0) + kMargin;

    int x = (client_width - buttons_width) / 2;
    for (int32_t i = 0; i < state.buttons.size(); ++i) {
        place_child(dialog, kFirstButtonId + i, x, y, widths[static_cast<size_t>(i)], kButtonHeight);
        x += widths[static_cast<size_t>(i)] + kGap;
    }
    size_and_centre(dialog, client_width, y + kButtonHeight + kMargin);
}

// The dialogue's result is the index of the pressed button, or -1 for IDCANCEL. The state pointer
// is null until WM_INITDIALOG has stored it, so the later messages test it before use.
INT_PTR CALLBACK box_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<BoxState*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            if (LPCSTR icon = system_icon(state->request->icon))
                SendDlgItemMessageA(dialog, kIconId, STM_SETICON,
                                    reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
            lay_out_box(dialog, *state);
            state->tips.create(dialog);
            // If several buttons are marked as default, the last one gets the focus; if none is,
            // the first does. An empty list leaves -1, and no focus is set.
            int focus = -1;
            for (int32_t i = 0; i < state->buttons.size(); ++i) {
                state->tips.add(GetDlgItem(dialog, kFirstButtonId + i), state->buttons[i].tip);
                if (state->buttons[i].is_default) focus = i;
            }
            if (focus < 0 && !state->buttons.empty()) focus = 0;
            if (focus >= 0) {
                // Makes Enter press the same button that gets the focus.
                SendMessageA(dialog, DM_SETDEFID, kFirstButtonId + focus, 0);
                SetFocus(GetDlgItem(dialog, kFirstButtonId + focus));
            }
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            // Esc and the close box send IDCANCEL. It cannot be mistaken for a custom button,
            // whose identifiers start at 100.
            if (id == IDCANCEL) {
                EndDialog(dialog, -1);
                return TRUE;
            }
            // Maps the identifier back to the index: 102 gives 2, provided there are at least
            // three buttons.
            if (state && id >= kFirstButtonId && id < kFirstButtonId + state->buttons.size()) {
                EndDialog(dialog, id - kFirstButtonId);
                return TRUE;
            }
            return FALSE;
        }
        case WM_DESTROY:
            if (state && state->bold) DeleteObject(state->bold);
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- prompt

struct PromptState {
    String prompt;
    int32_t max_length = 0;
    // The caller's string: read for the start value, overwritten on OK and left alone on Cancel.
    String* text = nullptr;
};

// Lays out prompt, field and buttons at a fixed width of 380, with the height following the
// wrapped prompt. It returns FALSE after setting the focus itself, since TRUE would let the
// dialogue manager choose the focus.
INT_PTR CALLBACK prompt_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<PromptState*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            HFONT font = font_of(dialog);
            const int width = 380;
            SIZE prompt = measure(dialog, font, state->prompt, width);
            int y = kMargin;
            place_child(dialog, kTextId, kMargin, y, width, prompt.cy);
            y += prompt.cy + kGap;
            place_child(dialog, kFieldId, kMargin, y, width, 22);
            // A length of zero or less leaves the edit control's own limit in place.
            if (state->max_length > 0) SendDlgItemMessageA(dialog, kFieldId, EM_LIMITTEXT, state->max_length, 0);
            SetDlgItemTextA(dialog, kFieldId, state->text->c_str());
            y += 22 + kMargin;
            const int right = kMargin + width;
            // The buttons are aligned to the field's right edge at 392: Cancel covers 312 to 392
            // and OK 224 to 304.
            place_child(dialog, IDCANCEL, right - kMinButtonWidth, y, kMinButtonWidth, kButtonHeight);
            place_child(dialog, IDOK, right - 2 * kMinButtonWidth - kGap, y, kMinButtonWidth, kButtonHeight);
            size_and_centre(dialog, width + 2 * kMargin, y + kButtonHeight + kMargin);
            SetFocus(GetDlgItem(dialog, kFieldId));
            return FALSE;
        }
        case WM_COMMAND:
            // The answer is copied out before the dialogue ends, while the field's window still
            // exists. Enter in the field also comes here, as OK is the default button.
            if (LOWORD(wparam) == IDOK) {
                *state->text = window_text(GetDlgItem(dialog, kFieldId));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- text window

INT_PTR CALLBACK text_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            const int width = 600;
            const int height = 380;
            place_child(dialog, kFieldId, kMargin, kMargin, width, height);
            // A multi-line edit control breaks lines at CR LF pairs, so the text is converted
            // first. The parameter is needed just this once and is not stored in the window.
            SetDlgItemTextA(dialog, kFieldId, with_crlf(*reinterpret_cast<const String*>(lparam)).c_str());
            const int y = kMargin + height + kMargin;
            place_child(dialog, IDOK, kMargin + width - kMinButtonWidth, y, kMinButtonWidth, kButtonHeight);
            size_and_centre(dialog, width + 2 * kMargin, y + kButtonHeight + kMargin);
            // Focus on OK rather than the field lets Enter close the window at once.
            SetFocus(GetDlgItem(dialog, IDOK));
            return FALSE;
        }
        case WM_COMMAND:
            // Both ways of closing give the same result, which text_window ignores.
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER;

// Without an owner there is no window to ask, so the module of the running program is used.
HINSTANCE instance_of(HWND owner) {
    return owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : GetModuleHandleA(nullptr);
}

}  // namespace

// Prepares texts and buttons, lists the controls and runs the box. Icon and heading are added
// under the same conditions that lay_out_box tests. The buttons get consecutive identifiers from
// 100, from which box_procedure works out the returned index.
int32_t message_box(HWND owner, const MessageBoxRequest& request) {
    BoxState state;
    state.request = &request;
    state.buttons = parse_button_texts(request.buttons);
    String text = with_crlf(request.text);
    if (request.bold_first_line) {
        // Relies on with_crlf having made the line ends uniform. "Saved\r\nAll done" is cut at 5,
        // and the body starts at 7, after the two line-end characters. A text of one line becomes
        // the heading and leaves the body empty.
        const int32_t end = text.find("\r\n");
        state.heading = end == String::kNotFound ? text : text.substr(0, end);
        state.body = end == String::kNotFound ? String() : text.substr(end + 2);
    } else {
        state.body = text;
    }
    DialogTemplate dialog(request.caption, kDialogStyle);
    if (request.icon != BoxIcon::None) dialog.add(kStaticClass, "", kIconId, SS_ICON);
    if (!state.heading.empty()) dialog.add(kStaticClass, state.heading, kHeadingId, SS_LEFT | SS_NOPREFIX);
    dialog.add(kStaticClass, state.body, kTextId, SS_LEFT | SS_NOPREFIX);
    for (int32_t i = 0; i < state.buttons.size(); ++i)
        dialog.add(kButtonClass, state.buttons[i].caption, static_cast<WORD>(kFirstButtonId + i),
                   WS_TABSTOP | (state.buttons[i].is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    return static_cast<int32_t>(
        DialogBoxIndirectParamA(instance_of(owner), dialog.get(), owner, box_procedure, reinterpret_cast<LPARAM>(&state)));
}

void error_box(HWND owner, const String& text, const char* caption) {
    MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

void information_box(HWND owner, const String& text, const String& caption) {
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

bool yes_no_box(HWND owner, const String& text, const String& caption) {
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool prompt_box(HWND owner, const String& caption, const String& prompt, int32_t max_length, String& text) {
    PromptState state{prompt, max_length, &text};
    DialogTemplate dialog(caption, kDialogStyle);
    dialog.add(kStaticClass, prompt, kTextId, SS_LEFT | SS_NOPREFIX);
    dialog.add(kEditClass, "", kFieldId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    dialog.add(kButtonClass, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.add(kButtonClass, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON);
    // Comparing with IDOK turns Cancel into false, and likewise a dialogue that could not be
    // created.
    return DialogBoxIndirectParamA(instance_of(owner), dialog.get(), owner, prompt_procedure,
                                   reinterpret_cast<LPARAM>(&state)) == IDOK;
}

void text_window(HWND owner, const String& caption, const String& text) {
    DialogTemplate dialog(caption, kDialogStyle);
    // ES_AUTOHSCROLL with a horizontal bar makes long lines scroll instead of wrapping.
    dialog.add(kEditClass, "", kFieldId,
               WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL);
    dialog.add(kButtonClass, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON);
    DialogBoxIndirectParamA(instance_of(owner), dialog.get(), owner, text_procedure,
                            reinterpret_cast<LPARAM>(&text));
}

}  // namespace crw::framework
