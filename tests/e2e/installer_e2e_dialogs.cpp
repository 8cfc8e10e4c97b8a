// The installer's dialogues under Wine and Xvfb as a person meets them:
// Escape and the close box in the four modal dialogues, the shell's folder
// browser behind the directory dialogue's Browse button, and the question
// about too little disk space.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/archive_format.h"
#include "core/format_size.h"
#include "strings/string_numbers.h"
#include "tests/e2e/installer_e2e_support.h"

#include <commctrl.h>  // after <windows.h>, which the support header brings

using namespace crw;
using namespace crw::archive;
using namespace crw::testing;
using crw::uidriver::Dialog;

namespace {

constexpr int kBrowseButton = 1013;
constexpr int kDirectoryEdit = 1015;
constexpr int kWaitMs = 10000;
constexpr int32_t kClaimedLength = 0x7FFFFFFF;  // the largest data length a record may claim

std::string exe_for(const std::string& product) {
    static const std::string dir =
        make_temp_directory("installer-dialogs-e2e-" + std::to_string(GetCurrentProcessId()));
    return dir + product + ".exe";
}

std::vector<FileRecord> one_file() { return {file_record("readme.txt", "Hello.\r\n")}; }

DWORD process_of(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// A visible dialogue of `dialog`'s process other than `dialog` itself.
HWND wait_for_other_dialog(HWND dialog) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        if (HWND found = uidriver::find_visible_dialog(process_of(dialog),
                                                       [dialog](HWND window) { return window != dialog; })) {
            Sleep(300);  // let it finish filling its controls
            return found;
        }
        Sleep(50);
    }
    return nullptr;
}

bool wait_until_gone(HWND window) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        if (!IsWindow(window) || !IsWindowVisible(window)) return true;
        Sleep(50);
    }
    return false;
}

std::string edit_text(HWND dialog) {
    char buffer[MAX_PATH + 1] = {0};
    GetDlgItemTextA(dialog, kDirectoryEdit, buffer, sizeof buffer);
    return buffer;
}

// Everything a person does to get rid of a dialogue without its buttons:
// Escape on the control with the focus, the close box, and the close
// message itself. True when the dialogue is still there afterwards.
bool survives_escape_and_close(HWND dialog) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND focus = dialog;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui) && gui.hwndFocus)
        focus = gui.hwndFocus;
    PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    Sleep(500);
    return IsWindow(dialog) && IsWindowVisible(dialog);
}

}  // namespace

TEST(InstallerDialogs, EscapeAndTheCloseBoxDoNothing) {
    const std::string product = "CrwNoEscape";
    remove_tree(install_root(product));
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product, {"English", "Deutsch"});
    recipe.settings.flags |= kFlagAskPath;
    recipe.settings.licence = "Terms.";
    recipe.settings.readme = "Notes.";
    recipe.files = one_file();
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    // Which of the four dialogues were still there after the attempts.
    std::vector<std::string> survivors;
    auto try_then = [&](const std::string& button) {
        return Step{button, [&survivors](const Dialog& d) {
                        if (survives_escape_and_close(d.window)) survivors.push_back(d.caption);
                    }};
    };
    Seen seen = run_installer(exe, "", {
        try_then("Continue"),                                          // language
        press("Yes"),                                                  // greeting
        try_then("Yes, I accept the terms of the license agreement"),  // licence
        try_then("Continue"),                                          // read-me
        try_then("Abort"),                                             // directory
    });
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);
    EXPECT_EQ(seen.exit_code, 1u);
    const std::vector<std::string> four = {"Choose Your Language", english(text::kEULATitle),
                                           english(text::kReadmeTitle),
                                           english(text::kChooseDirectoryTitle)};
    EXPECT_EQ(survivors, four) << captions(seen);
    ASSERT_EQ(seen.dialogs.size(), 5u) << captions(seen);
    EXPECT_FALSE(path_exists(install_root(product)));
}

TEST(InstallerDialogs, FolderBrowserFillsTheDirectoryField) {
    const std::string product = "CrwBrowse";
    const std::string base = install_root(product) + " Base";
    const std::string preset = base + "\\Pick";
    remove_tree(base);
    delete_uninstall_key(product);  // an earlier run's installation is no previous one here
    std::filesystem::create_directories(preset);
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.settings.flags |= kFlagAskPath | kFlagGradientFill;  // as in the README's pictures
    recipe.settings.install_dir = preset.c_str();
    recipe.files = one_file();
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));

    Dialog cancelled_browser, chosen_browser;
    std::string after_cancel, after_choice;
    bool preselected = false;
    RECT browser_rect{};
    auto browse = [](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kBrowseButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kBrowseButton)));
        HWND browser = wait_for_other_dialog(dialog);
        return browser ? uidriver::read_dialog(browser) : Dialog{};
    };
    Step use_browser{"Continue", [&](const Dialog& d) {
        // Opened and cancelled: the field keeps its text.
        cancelled_browser = browse(d.window);
        if (!cancelled_browser.window) return;
        save_screenshot("browser", 0);
        GetWindowRect(cancelled_browser.window, &browser_rect);
        uidriver::press_button(cancelled_browser, "Cancel");
        if (!wait_until_gone(cancelled_browser.window)) return;
        after_cancel = edit_text(d.window);
        // Opened again: the folder above the preselected one is picked.
        chosen_browser = browse(d.window);
        if (!chosen_browser.window) return;
        HWND tree = FindWindowExA(chosen_browser.window, nullptr, WC_TREEVIEWA, nullptr);
        const LPARAM selected = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
        const LPARAM parent = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, selected);
        const LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        preselected = selected && selected != root;
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, parent);
        Sleep(200);
        uidriver::press_button(chosen_browser, "OK");
        if (!wait_until_gone(chosen_browser.window)) return;
        after_choice = edit_text(d.window);
    }};
    Seen seen = run_installer(exe, "", {press("Yes"), use_browser, press("Yes"), press("OK")});
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);

    ASSERT_NE(cancelled_browser.window, nullptr) << "no folder browser";
    const std::string title = replaced(english(text::kChooseInstallationDirectory), "<product>", product);
    EXPECT_NE(cancelled_browser.joined_text().find(title), std::string::npos)
        << cancelled_browser.to_json();
    // Centred on the screen (give or take a pixel of rounding).
    EXPECT_NEAR(browser_rect.left + browser_rect.right, GetSystemMetrics(SM_CXSCREEN), 2);
    EXPECT_NEAR(browser_rect.top + browser_rect.bottom, GetSystemMetrics(SM_CYSCREEN), 2);
    EXPECT_EQ(after_cancel, preset);
    EXPECT_TRUE(preselected) << "the browser did not start at the field's folder";
    EXPECT_EQ(after_choice, base);
    // The chosen folder is the one that is used.
    ASSERT_EQ(seen.dialogs.size(), 4u) << captions(seen);
    EXPECT_EQ(seen.dialogs[2].joined_text(),
              replaced(english(text::kDirectoryAlreadyExists), "%s", base));
    EXPECT_TRUE(same_bytes(base + "\\readme.txt", "Hello.\r\n"));
    EXPECT_FALSE(path_exists(preset + "\\readme.txt"));
}

TEST(InstallerDialogs, TooLittleDiskSpaceIsQuestioned) {
    const std::string product = "CrwDiskSpace";
    remove_tree(install_root(product));
    DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &free_clusters, &clusters));
    const int64_t cluster = int64_t{sectors} * bytes;
    const int64_t free_before = int64_t{free_clusters} * cluster;
    // The settings claim files of 2 GB - 1 each, more than the drive holds:
    // each is rounded up to whole clusters and the sum needs 64 bits.
    const int32_t count = static_cast<int32_t>(free_before / kClaimedLength + 2);
    const int64_t rounded = cluster > 1 ? (kClaimedLength + cluster - 1) / cluster * cluster : kClaimedLength;
    const int64_t needed = rounded * count;
    ArchiveRecipe recipe;
    recipe.settings = installer_settings(product);
    recipe.settings.flags |= kFlagAskPath | kFlagGradientFill;  // as in the README's pictures
    recipe.files = one_file();
    recipe.damage_settings = [count](ArchiveSettings& s) {
        s.data_lengths.clear();
        for (int32_t i = 0; i < count; ++i) s.data_lengths.add(kClaimedLength);
    };
    const std::string exe = exe_for(product);
    ASSERT_TRUE(write_installer(exe, recipe));
    int64_t free_at_box = -1;
    auto measure_then = [&free_at_box](const std::string& button) {
        return Step{button, [&free_at_box](const Dialog&) {
                        DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
                        if (GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &free_clusters, &clusters))
                            free_at_box = int64_t{free_clusters} * sectors * bytes;
                    }};
    };
    Seen seen = run_installer(exe, "", {
        press("Yes"),            // greeting
        press("Continue"),       // the archive's directory
        measure_then("No"),      // too little space: back to the dialogue
        press("Continue"),
        press("Yes"),            // install anyway
        press("No"),             // "Directory does not exist": back again
        press("Abort"),
    }, 60000, "space");
    ASSERT_TRUE(seen.exited) << captions(seen);
    EXPECT_FALSE(seen.script_ran_out) << captions(seen);
    EXPECT_EQ(seen.exit_code, 1u);
    ASSERT_EQ(seen.dialogs.size(), 7u) << captions(seen);

    // The exact text around the free size, which moves while other programs
    // write to the same disk: it must be the drive's free space give or take 1%.
    std::string expected = replaced(english(text::kNotEnoughDiskSpace), "<product>", product);
    expected.replace(expected.find("%s"), 2, format_size(needed).c_str());
    expected.replace(expected.find("%c"), 2, "C");
    const size_t free_at = expected.find("%s");
    const std::string before = expected.substr(0, free_at), after = expected.substr(free_at + 2);
    for (int i : {2, 4}) {
        const Dialog& box = seen.dialogs[i];
        EXPECT_EQ(box.caption, english(text::kWarningTitle));
        const std::string text = box.joined_text();
        ASSERT_TRUE(text.size() > before.size() + after.size() && text.rfind(before, 0) == 0 &&
                    text.compare(text.size() - after.size(), after.size(), after) == 0)
            << text << "\n-- expected around the free size:\n" << expected;
        const std::string free_text = text.substr(before.size(), text.size() - before.size() - after.size());
        char* unit = nullptr;
        const double value = std::strtod(free_text.c_str(), &unit);
        const std::string unit_text = unit ? unit : "";
        const double scale = unit_text == " TB" ? 1099511627776.0 : unit_text == " GB" ? 1073741824.0
                           : unit_text == " MB" ? 1048576.0 : unit_text == " KB" ? 1024.0 : 1.0;
        const double measured = static_cast<double>(free_at_box > 0 ? free_at_box : free_before);
        EXPECT_NEAR(value * scale, measured, measured / 100) << free_text;
    }
    EXPECT_EQ(seen.dialogs[5].joined_text(),
              replaced(english(text::kDirectoryDoesNotExist), "%s", install_root(product)));
    EXPECT_EQ(seen.dialogs[6].caption, english(text::kChooseDirectoryTitle));
    EXPECT_FALSE(path_exists(install_root(product)));
}
