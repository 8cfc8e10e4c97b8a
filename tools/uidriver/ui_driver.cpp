/*
 * Finds another process's dialogues by polling top-level windows, copies what they show into a
 * Dialog and answers them by posting button messages. wait_for_dialog joins the search to
 * read_dialog; the caller then hands the Dialog to a press function and ends with wait_for_exit. A
 * Dialog is a snapshot: its texts don't follow later changes, and its handles serve only while the
 * window exists. Both enumerations finish before returning, so their callbacks can take pointers
 * to locals through LPARAM.
 */
#include "tools/uidriver/ui_driver.h"

#include <algorithm>

namespace crw::uidriver {
namespace {

std::string window_text(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(window, text.data(), length + 1);
    // Cuts the terminator and any excess, as the reported length may exceed what was copied; a
    // failed read gives an empty string.
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

std::string class_of(HWND window) {
    char name[256] = {0};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string without_ampersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

struct Search {
    DWORD process;
    const std::function<bool(HWND)>* accept;
    HWND found;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A process of 0 matches any owner. The accept test runs last, so it sees only visible
    // dialogues.
    if ((search->process == 0 || owner == search->process) && IsWindowVisible(window) &&
        class_of(window) == "#32770" && (!*search->accept || (*search->accept)(window))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect_child(HWND child, LPARAM param) {
    auto* dialog = reinterpret_cast<Dialog*>(param);
    // EnumChildWindows also descends into grandchildren; only direct children are kept.
    if (GetParent(child) != dialog->window) return TRUE;
    std::string cls = class_of(child);
    std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char c) { return std::tolower(c); });
    Control control{GetDlgCtrlID(child), cls, window_text(child), child};
    // Buttons are kept even when hidden or blank; other controls need visible, non-empty text.
    if (cls == "button") {
        dialog->buttons.push_back(control);
    } else if (!control.text.empty() && IsWindowVisible(child)) {
        dialog->texts.push_back(control.text);
    }
    return TRUE;
}

}  // namespace

std::string json_quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    wsprintfA(escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Dialog::joined_text() const {
    std::string all;
    for (const std::string& t : texts) all += (all.empty() ? "" : "\n") + t;
    return all;
}

std::string Dialog::to_json() const {
    std::string json = "{\"caption\":" + json_quote(caption) + ",\"texts\":[";
    for (size_t i = 0; i < texts.size(); ++i) json += (i ? "," : "") + json_quote(texts[i]);
    json += "],\"buttons\":[";
    for (size_t i = 0; i < buttons.size(); ++i)
        json += std::string(i ? "," : "") + "{\"id\":" + std::to_string(buttons[i].id) +
                ",\"text\":" + json_quote(buttons[i].text) + "}";
    return json + "]}";
}

Dialog read_dialog(HWND window) {
    Dialog dialog;
    // Must be set before the enumeration, since collect_child compares each parent with it.
    dialog.window = window;
    dialog.caption = window_text(window);
    EnumChildWindows(window, collect_child, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

// True means the button was found and not that the press took effect: posting returns at once,
// where sending would block while the handler shows another dialogue.
bool press_button_id(const Dialog& dialog, int id) {
    for (const Control& button : dialog.buttons) {
        if (button.id != id) continue;
        // As a click would: the dialogue receives WM_COMMAND from the button.
        PostMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button.window));
        return true;
    }
    return false;
}

// Both sides lose their ampersands, so "Yes" matches "&Yes"; case still counts.
bool press_button(const Dialog& dialog, const std::string& text) {
    for (const Control& button : dialog.buttons)
        if (without_ampersands(button.text) == without_ampersands(text))
            return press_button_id(dialog, button.id);
    return false;
}

Process::~Process() {
    if (info_.hProcess) {
        // Must come before the handles are closed, as it waits on the process handle.
        terminate();
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

// Call once per object: a second success would overwrite the handles in info_.
bool Process::start(const std::string& application, const std::string& command_line,
                     const std::string& directory) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = command_line;  // CreateProcessA may write to it
    return CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &info_) != 0;
}

bool Process::running() const {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND find_visible_dialog(DWORD process, const std::function<bool(HWND)>& accept) {
    Search search{process, &accept, nullptr};
    // The result is ignored because EnumWindows also returns FALSE when the callback stops it at a
    // match.
    EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Looks before checking for exit or timeout, so even a timeout of 0 gets one search. False covers
// both endings; wait_for_exit tells them apart.
bool Process::wait_for_dialog(Dialog& dialog, int timeout_ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = find_visible_dialog(info_.dwProcessId)) {
            Sleep(100);  // let the dialogue finish creating its controls
            dialog = read_dialog(found);
            return true;
        }
        if (!running()) return false;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start > static_cast<DWORD>(timeout_ms)) return false;
        Sleep(50);
    }
}

// On a timeout exit_code is left unchanged.
bool Process::wait_for_exit(int timeout_ms, DWORD& exit_code) {
    if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(info_.hProcess, &exit_code) != 0;
}

void Process::terminate() {
    if (running()) {
        TerminateProcess(info_.hProcess, 255);
        // TerminateProcess only starts the ending, so this waits up to five seconds for it to
        // complete.
        WaitForSingleObject(info_.hProcess, 5000);
    }
}

}  // namespace crw::uidriver
