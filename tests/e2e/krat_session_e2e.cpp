// KRAT.EXE under Wine, driven as an author would drive it: the first start
// with its welcome window, a new company and product, fields in the folders,
// the enabling of the real controls, the commands' refusals with their exact
// texts, a build with the media-size dialog and the summary, the greeting
// preview (its title colour checked on the screen's pixels), and a restart
// that finds every value and the window position as they were left.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/commands.h"
#include "builder/folders.h"
#include "framework/table_win32.h"
#include "tools/uidriver/ui_driver.h"

using namespace crw::krat;
using crw::uidriver::Dialog;
using crw::uidriver::Process;

namespace {

constexpr int kTimeoutMs = 30000;
constexpr char kAppKey[] = "Software\\Keldane\\Cratewright";
constexpr char kCompany[] = "Acme Test";
constexpr char kProduct[] = "Widget";

std::string bin_dir() {
    const char* dir = std::getenv("CRW_BIN_DIR");
    std::string path = dir ? dir : ".";
    char full[MAX_PATH];
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    std::string result = full;
    if (result.back() != '\\' && result.back() != '/') result += '\\';
    return result;
}

std::string temp_dir(const char* name) {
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

BOOL CALLBACK find_main(HWND window, LPARAM parameter) {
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

HWND wait_for_main(Process& process) {
    for (int waited = 0; waited < kTimeoutMs; waited += 100) {
        FindMain search{process.id(), nullptr};
        EnumWindows(find_main, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(100);
    }
    return nullptr;
}

std::string text_of(HWND window) {
    char buffer[4096] = {};
    SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

bool has_button(const Dialog& dialog, const std::string& text) {
    for (const auto& button : dialog.buttons)
        if (button.text == text) return true;
    return false;
}

bool key_exists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

WINDOWPLACEMENT placement_of(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement;
}

// The session: one KRAT process and its main window.
class Session {
public:
    bool start() {
        if (!process_.start(bin_dir() + "KRAT.EXE", "\"" + bin_dir() + "KRAT.EXE\"", bin_dir())) return false;
        return true;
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
void give_name(Session& session, const std::string& caption, const std::string& name) {
    Dialog dialog;
    ASSERT_TRUE(session.process().wait_for_dialog(dialog, kTimeoutMs));
    EXPECT_EQ(dialog.caption, caption);
    HWND edit = FindWindowExA(dialog.window, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_TRUE(crw::uidriver::press_button(dialog, "OK"));
    for (int waited = 0; IsWindow(dialog.window) && waited < kTimeoutMs; waited += 50) Sleep(50);
}

// The screen's pixels inside a rectangle (0x00RRGGBB per pixel).
std::vector<uint32_t> screen_pixels(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Writes the window's area of the screen as a 24-bit bitmap file, for the
// screenshots of the folders (CRW_SCREENSHOT_DIR).
void save_screenshot(HWND window, const std::string& name) {
    const char* dir = std::getenv("CRW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    RECT window_area;
    GetWindowRect(window, &window_area);
    // Only the part on the screen can be read.
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT area;
    if (!IntersectRect(&area, &window_area, &screen)) return;
    const std::vector<uint32_t> pixels = screen_pixels(area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    std::FILE* out = std::fopen((std::string(dir) + "\\" + name + ".bmp").c_str(), "wb");
    if (!out) return;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&header, sizeof header, 1, out);
    std::vector<unsigned char> row(static_cast<size_t>(stride), 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[static_cast<size_t>(x) * 3] = p & 0xFF;
            row[static_cast<size_t>(x) * 3 + 1] = (p >> 8) & 0xFF;
            row[static_cast<size_t>(x) * 3 + 2] = (p >> 16) & 0xFF;
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    std::fclose(out);
}

}  // namespace

TEST(KratSession, AnAuthorsSessionFromFirstStartToRestart) {
    // A first start: no application key yet.
    RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    const std::string sources = temp_dir("krat-session-src");
    const std::string output = temp_dir("krat-session-out");
    {
        std::FILE* f = std::fopen((sources + "readme.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("A small file for the archive.\r\n", f);
        std::fclose(f);
    }
    const std::string target = output + "widget";
    DeleteFileA((target + ".EXE").c_str());

    Session session;
    ASSERT_TRUE(session.start());
    Dialog welcome = session.answer("Welcome to Cratewright 5.5", "Dive Right In",
                                    "KRAT is a snap to learn.  When you hover the mouse over a control");
    ASSERT_EQ(welcome.buttons.size(), 2u) << welcome.to_json();
    EXPECT_EQ(welcome.buttons[0].text, "View Help File");
    EXPECT_EQ(welcome.buttons[1].text, "Dive Right In");
    ASSERT_TRUE(session.find_window());
    EXPECT_EQ(text_of(session.main()), "Cratewright");

    // The store's start-up created "None" and the sample.
    EXPECT_EQ(SendMessageA(session.control(ControlId::CompanyList), CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(key_exists(std::string(kAppKey) + "\\None"));
    EXPECT_TRUE(key_exists(std::string(kAppKey) + "\\Sample Company\\Sample Product"));

    // Nothing selected: only the company list, the string set and its button.
    EXPECT_TRUE(session.enabled(ControlId::CompanyList));
    EXPECT_FALSE(session.enabled(ControlId::ProductList));
    EXPECT_FALSE(session.enabled(ControlId::DefaultDir));
    EXPECT_FALSE(session.enabled(ControlId::BuildArchive));

    // Commands without a product refuse with their texts.
    session.key(VK_F5);
    session.answer("Error", "OK", "You must select a product before you can test it.");
    session.key(VK_F7);
    session.answer("Error", "OK", "You must select a product before you can build an archive for it.");
    session.key(VK_F6);
    session.answer("Error", "OK", "You must select a product before you can test it.");

    // A new company and product.
    session.command(Command::NewCompany);
    give_name(session, "Create New Company", kCompany);
    session.settle();
    EXPECT_TRUE(session.enabled(ControlId::ProductList));
    session.command(Command::NewProduct);
    give_name(session, "Create New Product", kProduct);
    session.settle();
    EXPECT_EQ(text_of(session.control(ControlId::ProductList)), kProduct);

    // The enabling of the real controls follows the options.
    EXPECT_TRUE(session.enabled(ControlId::DefaultDir));
    EXPECT_FALSE(session.enabled(ControlId::UseSourceDir));  // DefaultDir is empty
    EXPECT_FALSE(session.enabled(ControlId::AppRegistry));
    EXPECT_TRUE(session.checked(ControlId::Uninstallable));
    EXPECT_TRUE(session.enabled(ControlId::MustUninstall));
    EXPECT_FALSE(session.enabled(ControlId::KeepFonts));
    EXPECT_FALSE(session.enabled(ControlId::KeepShared));
    EXPECT_FALSE(session.enabled(ControlId::StartMenu));
    session.click(ControlId::UseRegistry);
    EXPECT_TRUE(session.enabled(ControlId::AppRegistry));
    session.click(ControlId::Uninstallable);
    EXPECT_FALSE(session.enabled(ControlId::MustUninstall));
    EXPECT_FALSE(session.enabled(ControlId::ControlPanelName));

    // Uninstall product with Uninstallable off shows the Uninstall folder.
    session.key(VK_F6);
    session.answer("Error", "OK", "You have marked this product as being uninstallable.");
    session.settle();
    EXPECT_EQ(session.folder(), static_cast<int>(Folder::Uninstall));
    session.click(ControlId::Uninstallable);
    EXPECT_TRUE(session.enabled(ControlId::MustUninstall));
    // Installed nowhere yet.
    session.key(VK_F6);
    session.answer("Error", "OK", "The application is not installed.");
    // Test archive without a target file shows the Build folder.
    session.key(VK_F5);
    session.answer("Error", "OK",
                   "You must first enter a target filename and create the archive before you can test it.");
    session.settle();
    EXPECT_EQ(session.folder(), static_cast<int>(Folder::Build));

    // Fields of every folder.
    session.set_text(ControlId::DefaultDir, sources);
    session.settle();
    EXPECT_TRUE(session.enabled(ControlId::UseSourceDir));
    session.set_text(ControlId::InstallDir, "Widget Dir");
    session.set_text(ControlId::UninstallDir, "Uninstall");
    session.set_text(ControlId::BatchI1, "echo one\r\necho two");
    session.set_text(ControlId::ControlPanelName, "Widget 1.2");
    session.set_text(ControlId::Version, "1.2");
    session.set_text(ControlId::TargetFile, target);
    ASSERT_TRUE(session.choose(ControlId::CompressionStyle, "Small memory"));
    session.click(ControlId::VerifyFiles);  // on after reset: now off

    // A file row: F2 adds it, its cells take a name and a Start Menu check.
    session.key(VK_F2);
    session.settle();
    EXPECT_EQ(session.folder(), static_cast<int>(Folder::Files));
    HWND name_cell = session.cell(0, 0);
    ASSERT_NE(name_cell, nullptr);
    SendMessageA(name_cell, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("readme.txt"));
    HWND start_menu_cell = session.cell(0, 5);
    ASSERT_NE(start_menu_cell, nullptr);
    SendMessageA(start_menu_cell, BM_CLICK, 0, 0);
    session.settle();
    EXPECT_TRUE(session.enabled(ControlId::StartMenu));
    HWND type_cell = session.cell(0, 1);
    EXPECT_EQ(text_of(type_cell), "Normal");

    // Build with F7: the media-size dialog, then the summary.
    session.key(VK_F7);
    session.answer("Build Archive", "Begin", "Choose the maximum size of the storage medium");
    session.answer("Build Summary", "OK", "Your self-extracting archive has been created successfully.");
    EXPECT_NE(GetFileAttributesA((target + ".EXE").c_str()), INVALID_FILE_ATTRIBUTES);

    // The greeting preview: the installer's window with the title in the
    // title colour over a one-colour gradient.
    session.open_folder(Folder::Display);
    session.settle();
    EXPECT_TRUE(session.checked(ControlId::GradientFill));
    save_screenshot(session.main(), "krat-display");
    session.click_posted(ControlId::PreviewGreeting);
    Dialog greeting;
    ASSERT_TRUE(session.process().wait_for_dialog(greeting, kTimeoutMs));
    for (int waited = 0; waited < kTimeoutMs && !has_button(greeting, "No"); waited += 100) {
        Sleep(100);
        greeting = crw::uidriver::read_dialog(greeting.window);
    }
    EXPECT_EQ(greeting.caption, "Cratewright v5.5");
    Sleep(500);
    RECT title_area{0, 0, 500, 60};
    const std::vector<uint32_t> pixels = screen_pixels(title_area);
    int title_pixels = 0;  // TitleColor starts white; the gradient starts blue at the top
    for (uint32_t p : pixels) title_pixels += p == 0xFFFFFF;
    EXPECT_GT(title_pixels, 30) << "the title is drawn in TitleColor";
    EXPECT_FALSE(IsWindowVisible(session.main()));
    // A second preview command only brings the open preview to the front.
    session.command(Command::PreviewGreeting);
    Sleep(1000);
    Dialog still;
    ASSERT_TRUE(session.process().wait_for_dialog(still, kTimeoutMs));
    EXPECT_EQ(still.window, greeting.window) << still.to_json();
    EXPECT_TRUE(crw::uidriver::press_button(greeting, "No"));
    for (int waited = 0; !IsWindowVisible(session.main()) && waited < kTimeoutMs; waited += 50) Sleep(50);
    EXPECT_TRUE(IsWindowVisible(session.main()));

    // A string set that is no string set: the loader's message, then the
    // preview's, with the Display folder shown.
    {
        std::FILE* f = std::fopen((bin_dir() + "krat-e2e-bad.str").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a string set", f);
        std::fclose(f);
    }
    session.open_folder(Folder::Files);
    SendMessageA(session.main(), WM_COMMAND, MAKEWPARAM(control_window_id(ControlId::StringSet), CBN_DROPDOWN),
                 reinterpret_cast<LPARAM>(session.control(ControlId::StringSet)));
    ASSERT_TRUE(session.choose(ControlId::StringSet, "krat-e2e-bad.str"));
    session.command(Command::PreviewGreeting);
    session.answer("Error", "OK", "krat-e2e-bad.str");
    session.answer("Error", "OK", "You must first choose a valid string set.");
    session.settle();
    EXPECT_EQ(session.folder(), static_cast<int>(Folder::Display));
    EXPECT_TRUE(IsWindowVisible(session.main()));
    ASSERT_TRUE(session.choose(ControlId::StringSet, "default.str"));
    DeleteFileA((bin_dir() + "krat-e2e-bad.str").c_str());

    // Screenshots of every folder, at the window's normal size.
    ShowWindow(session.main(), SW_RESTORE);
    SetWindowPos(session.main(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    session.settle();
    for (int f = 0; f < kFolderCount; ++f) {
        session.open_folder(static_cast<Folder>(f));
        session.settle();
        Sleep(200);
        std::string name = std::string("krat-") + folder_title(static_cast<Folder>(f));
        for (char& c : name) c = static_cast<char>(tolower(c));
        save_screenshot(session.main(), name);
    }

    // Exit and restart: every value and the position as they were left.
    const WINDOWPLACEMENT before = placement_of(session.main());
    session.quit();

    Session again;
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.find_window());
    Dialog none;
    EXPECT_FALSE(again.process().wait_for_dialog(none, 1500)) << "the welcome shows only once: " << none.to_json();
    again.settle();
    const WINDOWPLACEMENT after = placement_of(again.main());
    EXPECT_EQ(after.rcNormalPosition.left, before.rcNormalPosition.left);
    EXPECT_EQ(after.rcNormalPosition.top, before.rcNormalPosition.top);
    EXPECT_EQ(after.rcNormalPosition.right, before.rcNormalPosition.right);
    EXPECT_EQ(after.rcNormalPosition.bottom, before.rcNormalPosition.bottom);
    EXPECT_EQ(after.showCmd, before.showCmd);
    EXPECT_EQ(text_of(again.control(ControlId::CompanyList)), kCompany);
    EXPECT_EQ(text_of(again.control(ControlId::ProductList)), kProduct);
    EXPECT_EQ(text_of(again.control(ControlId::InstallDir)), "Widget Dir");
    EXPECT_EQ(text_of(again.control(ControlId::BatchI1)), "echo one\r\necho two");
    EXPECT_EQ(text_of(again.control(ControlId::Version)), "1.2");
    EXPECT_EQ(text_of(again.control(ControlId::TargetFile)), target);
    EXPECT_EQ(text_of(again.control(ControlId::CompressionStyle)), "Small memory");
    EXPECT_TRUE(again.checked(ControlId::UseRegistry));
    EXPECT_FALSE(again.checked(ControlId::VerifyFiles));
    EXPECT_TRUE(again.checked(ControlId::Uninstallable));
    EXPECT_EQ(text_of(again.cell(0, 0)), "readme.txt");
    EXPECT_EQ(SendMessageA(again.cell(0, 5), BM_GETCHECK, 0, 0), BST_CHECKED);
    again.quit();
}
