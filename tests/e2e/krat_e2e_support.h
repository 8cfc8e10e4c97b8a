// KRAT.EXE under Wine for the end-to-end tests: starting it, finding its main
// window, giving it commands and keys as the menus and shortcuts do, and
// answering its dialogues through the UI driver.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "builder/commands.h"
#include "builder/folders.h"
#include "framework/table_win32.h"
#include "tools/uidriver/ui_driver.h"

namespace crw::krat::e2e {

using crw::uidriver::Dialog;
using crw::uidriver::Process;

inline constexpr int kTimeoutMs = 30000;
inline constexpr char kAppKey[] = "Software\\Keldane\\Cratewright";

inline std::string bin_dir() {
    const char* dir = std::getenv("CRW_BIN_DIR");
    std::string path = dir ? dir : ".";
    char full[MAX_PATH];
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    std::string result = full;
    if (result.back() != '\\' && result.back() != '/') result += '\\';
    return result;
}

inline std::string temp_dir(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + name + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

struct FindMain {
    DWORD process;
    HWND found;
};

inline BOOL CALLBACK find_main(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<FindMain*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == search->process && std::string(name) == "KRAT Window Class" && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND wait_for_main(Process& process) {
    for (int waited = 0; waited < kTimeoutMs; waited += 100) {
        FindMain search{process.id(), nullptr};
        EnumWindows(find_main, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

inline std::string text_of(HWND window) {
    char buffer[4096] = {};
    SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

inline bool has_button(const Dialog& dialog, const std::string& text) {
    for (const auto& button : dialog.buttons)
        if (button.text == text) return true;
    return false;
}

inline bool key_exists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline WINDOWPLACEMENT placement_of(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement;
}

// The session: one KRAT process and its main window.
class Session {
public:
    bool start() {
        const std::string program = bin_dir() + "KRAT.EXE";
        const std::string command_line = std::string("\"") + program + "\"";
        return process_.start(program, command_line, bin_dir());
    }
    bool find_window() {
        main_ = wait_for_main(process_);
        return main_ != nullptr;
    }
    HWND main() const { return main_; }
    Process& process() { return process_; }
    HWND control(ControlId id) const { return GetDlgItem(main_, control_window_id(id)); }
    bool enabled(ControlId id) const { return IsWindowEnabled(control(id)) != FALSE; }

    // Commands as the menus give them; posted, because a command may open a
    // modal window.
    void command(Command command) { PostMessageA(main_, WM_COMMAND, command_id(command), 0); }
    void key(WPARAM key) { PostMessageA(main_, WM_KEYDOWN, key, 0x00000001); }
    void set_text(ControlId id, const std::string& text) {
        SendMessageA(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void click(ControlId id) { SendMessageA(control(id), BM_CLICK, 0, 0); }
    void click_posted(ControlId id) { PostMessageA(control(id), BM_CLICK, 0, 0); }
    bool checked(ControlId id) { return SendMessageA(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // Chooses a list item and tells the window, as a mouse choice would.
    bool choose(ControlId id, const std::string& item) {
        HWND list = control(id);
        LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(item.c_str()));
        if (index == CB_ERR) return false;
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(main_, WM_COMMAND, MAKEWPARAM(control_window_id(id), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        return true;
    }
    int folder() { return static_cast<int>(SendMessageA(GetDlgItem(main_, 900), TCM_GETCURSEL, 0, 0)); }
    void open_folder(Folder folder) {
        SendMessageA(GetDlgItem(main_, 900), TCM_SETCURFOCUS, static_cast<WPARAM>(folder), 0);
    }
    HWND cell(int row, int column) {
        return GetDlgItem(control(ControlId::FileSpec), crw::framework::TableWindow::cell_id(row, column));
    }

    // Waits for a dialogue with this caption, checks that it shows `text`
    // (when given), presses `button` and waits until it is gone.
    Dialog answer(const std::string& caption, const std::string& button, const std::string& text = "") {
        // A dialogue found while it still creates its controls is read
        // again; one that went away (a progress window) is waited past.
        Dialog dialog;
        for (int waited = 0; waited < kTimeoutMs && !has_button(dialog, button); waited += 100) {
            if (!dialog.window || !IsWindow(dialog.window)) {
                if (!process_.wait_for_dialog(dialog, kTimeoutMs - waited)) break;
            } else {
                Sleep(100);
                dialog = crw::uidriver::read_dialog(dialog.window);
            }
        }
        EXPECT_TRUE(has_button(dialog, button)) << "no dialogue " << caption;
        EXPECT_EQ(dialog.caption, caption) << dialog.to_json();
        if (!text.empty()) {
            EXPECT_NE(dialog.joined_text().find(text), std::string::npos) << dialog.to_json();
        }
        EXPECT_TRUE(crw::uidriver::press_button(dialog, button)) << dialog.to_json();
        for (int waited = 0; IsWindow(dialog.window) && waited < kTimeoutMs; waited += 50) Sleep(50);
        Sleep(150);
        return dialog;
    }
    void settle() {
        // A message that returns only when the window has handled the ones
        // posted before it.
        DWORD_PTR result = 0;
        SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_BLOCK, kTimeoutMs, &result);
    }
    void quit() {
        PostMessageA(main_, WM_CLOSE, 0, 0);
        DWORD code = 0;
        EXPECT_TRUE(process_.wait_for_exit(kTimeoutMs, code));
    }

private:
    Process process_;
    HWND main_ = nullptr;
};

// Types a name into the name dialogue and confirms it.
inline void give_name(Session& session, const std::string& caption, const std::string& name) {
    Dialog dialog;
    ASSERT_TRUE(session.process().wait_for_dialog(dialog, kTimeoutMs));
    EXPECT_EQ(dialog.caption, caption);
    HWND edit = FindWindowExA(dialog.window, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_TRUE(crw::uidriver::press_button(dialog, "OK"));
    for (int waited = 0; IsWindow(dialog.window) && waited < kTimeoutMs; waited += 50) Sleep(50);
}

}  // namespace crw::krat::e2e
