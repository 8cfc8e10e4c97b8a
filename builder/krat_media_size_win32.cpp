/*
 * Shows the modal dialog for the spanning size and returns the chosen size, or -1.
 * media_size_dialog builds the template in memory and passes the address of a MediaState on its
 * stack; the procedure keeps that address in DWLP_USER and fetches it again for each message. A
 * new choice or an edited number goes through apply_enabling, which takes its rules from
 * media_enabling. Begin and Cancel both save the two fields to AppSettings before closing and
 * differ in the result.
 */
#include "builder/krat_media_size_win32.h"

#include "builder/krat_media_size.h"
#include "framework/dialog_template_win32.h"
#include "framework/tool_tips_win32.h"
#include "framework/window_win32.h"

namespace crw::krat {
namespace {

using framework::DialogTemplate;

// The static labels need ids of their own so that lay_out can find and place them.
constexpr int kPromptId = 220;
constexpr int kBytesId = 221;
constexpr int kPrefixLabelId = 222;

// Shared by media_size_dialog and the procedure while the dialog is up. The app and context
// pointers are borrowed, and result stays -1 unless Begin sets it.
struct MediaState {
    uint32_t media_size = 0;
    AppSettings* app = nullptr;
    void (*open_help)(void*) = nullptr;
    void* context = nullptr;
    int32_t result = -1;
    framework::ToolTips tips;
};


// Button i stands for MediaChoice value i, so kMediaChoiceIds must follow the enum's order: when
// the third button is checked, i is 2 and the choice is CdRom.
MediaChoice chosen(HWND dialog) {
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(dialog, kMediaChoiceIds[i]) == BST_CHECKED) return static_cast<MediaChoice>(i);
    return MediaChoice::None;
}

String number_text(HWND dialog) { return framework::window_text(GetDlgItem(dialog, kMediaNumberId)); }

// Reads the controls afresh on each call, so it needs no record of what changed.
void apply_enabling(HWND dialog) {
    const MediaEnabling enabling = media_enabling(chosen(dialog), number_text(dialog));
    EnableWindow(GetDlgItem(dialog, kMediaNumberId), enabling.number_field);
    EnableWindow(GetDlgItem(dialog, kMediaBeginId), enabling.begin);
    EnableWindow(GetDlgItem(dialog, kMediaPrefixId), enabling.prefix_field);
}

// The preferences take the two fields' values however the dialog closes.
void keep_preferences(HWND dialog, MediaState& state) {
    // An empty field is stored as 0, which initial_custom_text turns back into an empty field the
    // next time.
    state.app->custom_media_size = static_cast<uint32_t>(custom_field_value(number_text(dialog)));
    state.app->span_prefix = framework::window_text(GetDlgItem(dialog, kMediaPrefixId));
}

// Places the controls from the top down with y as the running position: the prompt at 12, the
// choices at 50, 76, 102 and 128, the prefix at 160 and the buttons at 198.
void lay_out(HWND dialog) {
    int y = 12;
    framework::place_child(dialog, kPromptId, 12, y, 380, 32);
    y += 38;
    for (int i = 0; i < 4; ++i) {
        framework::place_child(dialog, kMediaChoiceIds[i], 24, y, i == 3 ? 110 : 300, 20);
        if (i == 3) {
            framework::place_child(dialog, kMediaNumberId, 140, y, 150, 22);
            framework::place_child(dialog, kBytesId, 296, y + 3, 60, 18);
        }
        y += 26;
    }
    y += 6;
    framework::place_child(dialog, kPrefixLabelId, 12, y + 3, 130, 18);
    framework::place_child(dialog, kMediaPrefixId, 146, y, 100, 22);
    y += 38;
    framework::place_child(dialog, kMediaBeginId, 60, y, 90, 26);
    framework::place_child(dialog, IDCANCEL, 160, y, 90, 26);
    framework::place_child(dialog, kMediaHelpId, 260, y, 90, 26);
    // The client area ends 12 below the buttons, at 198 + 26 + 12 = 236. AdjustWindowRectEx adds
    // the caption and borders, which moves left and top below zero, so the outer size has to be
    // taken as differences.
    RECT frame{0, 0, 404, y + 26 + 12};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null until WM_INITDIALOG has stored it. Earlier messages, such as WM_SETFONT, take the
    // default branch, which does not use it.
    auto* state = reinterpret_cast<MediaState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<MediaState*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            lay_out(dialog);
            SendDlgItemMessageA(dialog, kMediaPrefixId, EM_LIMITTEXT, kSpanPrefixMax, 0);
            SetDlgItemTextA(dialog, kMediaPrefixId, state->app->span_prefix.c_str());
            SetDlgItemTextA(dialog, kMediaNumberId, initial_custom_text(state->app->custom_media_size).c_str());
            const MediaChoice first = initial_media_choice(state->media_size);
            CheckRadioButton(dialog, kMediaChoiceIds[0], kMediaChoiceIds[3], kMediaChoiceIds[static_cast<int>(first)]);
            state->tips.create(dialog);
            state->tips.add(GetDlgItem(dialog, kMediaChoiceIds[3]), kMediaCustomTip);
            state->tips.add(GetDlgItem(dialog, kMediaNumberId), kMediaNumberTip);
            state->tips.add(GetDlgItem(dialog, kMediaPrefixId), kMediaPrefixTip);
            // Has to follow the filling of the number field and the checking of the first choice,
            // as it reads both.
            apply_enabling(dialog);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const int code = HIWORD(wparam);
            if (id == kMediaBeginId) {
                state->result = media_result(chosen(dialog), number_text(dialog));
                keep_preferences(dialog, *state);
                EndDialog(dialog, 1);
            } else if (id == IDCANCEL) {
                // Escape and the caption's close button also arrive as IDCANCEL, so they keep the
                // field values too.
                state->result = -1;
                keep_preferences(dialog, *state);
                EndDialog(dialog, 0);
            } else if (id == kMediaHelpId) {
                if (state->open_help) state->open_help(state->context);
            } else if ((id >= kMediaChoiceIds[0] && id <= kMediaChoiceIds[3] && code == BN_CLICKED) ||
                       (id == kMediaNumberId && code == EN_CHANGE)) {
                // The range test above needs the ids in kMediaChoiceIds to ascend with no other
                // control's id between them; CheckRadioButton relies on the same range.
                apply_enabling(dialog);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Button captions without the framework's default-button marker.
const char* caption(const char* text) { return text[0] == '`' ? text + 1 : text; }

}  // namespace

int32_t media_size_dialog(HWND owner, uint32_t media_size, AppSettings& app, void (*open_help)(void*),
                          void* context) {
    MediaState state;
    state.media_size = media_size;
    state.app = &app;
    state.open_help = open_help;
    state.context = context;
    DialogTemplate dialog(kMediaCaption, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.add(framework::kStaticClass, kMediaPrompt, kPromptId, SS_LEFT);
    const char* labels[4] = {kMediaSingleLabel, kMediaFloppyLabel, kMediaCdRomLabel, kMediaCustomLabel};
    // WS_GROUP on the first radio button opens the group and WS_GROUP on the number field ends it,
    // so checking one choice clears just the other three.
    for (int i = 0; i < 4; ++i)
        dialog.add(framework::kButtonClass, labels[i], static_cast<WORD>(kMediaChoiceIds[i]),
                   BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    dialog.add(framework::kEditClass, "", kMediaNumberId, WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL | WS_GROUP);
    dialog.add(framework::kStaticClass, kMediaBytesLabel, kBytesId, SS_LEFT);
    dialog.add(framework::kStaticClass, kMediaPrefixLabel, kPrefixLabelId, SS_LEFT);
    dialog.add(framework::kEditClass, "", kMediaPrefixId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    dialog.add(framework::kButtonClass, caption(kMediaBeginButton), kMediaBeginId, WS_TABSTOP | BS_DEFPUSHBUTTON);
    dialog.add(framework::kButtonClass, caption(kMediaCancelButton), IDCANCEL, WS_TABSTOP);
    dialog.add(framework::kButtonClass, caption(kMediaHelpButton), kMediaHelpId, WS_TABSTOP);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    // Returns only once the dialog has closed, so state outlives every use of its address. If the
    // dialog cannot be created, result is still -1, the same as for Cancel.
    DialogBoxIndirectParamA(instance, dialog.get(), owner, procedure, reinterpret_cast<LPARAM>(&state));
    return state.result;
}

}  // namespace crw::krat
