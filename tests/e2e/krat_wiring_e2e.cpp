// KRAT.EXE's string editor hooks under Wine, driven through the windows:
// "Edit interface strings" opens the editor on the product's string set, a
// language added there and saved reaches the built installer's language
// dialogue; a translation with its parameters out of order makes the build
// refuse and open the editor on that string and language; Test archive
// starts the built installer, whose greeting is answered, and Uninstall
// product runs the uninstaller of the installed product; a build of a few MB
// keeps its progress window updating, and cancelling it writes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/commands_launch.h"
#include "builder/string_editor_window_win32.h"
#include "framework/progress_window_win32.h"
#include "product/store_registry.h"
#include "product/store_settings.h"
#include "strings/catalogue.h"
#include "strings/parameter_check.h"
#include "strings/string_set.h"
#include "tests/e2e/krat_e2e_support.h"

using namespace crw;
using namespace crw::krat;
using namespace crw::krat::e2e;

namespace {

constexpr char kGreetingCaption[] = "Cratewright v5.5";

// Waits for a visible dialogue whose caption begins with `caption` (and that
// shows `text`, when given).
HWND wait_for_caption(DWORD process, const std::string& caption, int timeout_ms = kTimeoutMs,
                      const std::string& text = "") {
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        HWND found = crw::uidriver::find_visible_dialog(process, [&](HWND window) {
            return text_of(window).rfind(caption, 0) == 0 &&
                   (text.empty() ||
                    crw::uidriver::read_dialog(window).joined_text().find(text) != std::string::npos);
        });
        if (found) {
            Sleep(150);  // let it finish creating its controls
            return found;
        }
        Sleep(100);
    }
    return nullptr;
}

bool wait_gone(HWND window) {
    for (int waited = 0; IsWindow(window) && waited < kTimeoutMs; waited += 50) Sleep(50);
    return !IsWindow(window);
}

LRESULT list_count(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), LB_GETCOUNT, 0, 0); }
LRESULT list_selection(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0); }
// Asked in UTF-16: the system hands a list's text to another process only
// in the form the list keeps it.
std::string list_item(HWND dialog, int id, int index) {
    wchar_t wide[256] = {};
    SendMessageW(GetDlgItem(dialog, id), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide));
    char text[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

bool wait_list_count(HWND dialog, int id, LRESULT count) {
    for (int waited = 0; waited < kTimeoutMs; waited += 50) {
        if (list_count(dialog, id) == count) return true;
        Sleep(50);
    }
    return false;
}

// Chooses a list item as a click would.
void choose_item(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

int32_t entry_index(const StringCatalogue& catalogue, int32_t number) {
    for (int32_t e = 0; e < catalogue.entry_count(); ++e)
        if (catalogue.entry(e).number == number) return e;
    return -1;
}

// Writes a string set into KRAT's folder: English, plus `second` (when not
// empty) with `text` as its translation of entry `entry`.
void write_string_set(const std::string& name, const std::string& second = "", int32_t entry = -1,
                      const std::string& text = "") {
    StringCatalogue catalogue;
    add_default_strings(catalogue);
    catalogue.add_language("English");
    if (!second.empty()) {
        catalogue.add_language(second.c_str());
        catalogue.entry(entry).translations[1] = text.c_str();
    }
    ASSERT_TRUE(save_string_set(catalogue, (bin_dir() + name).c_str()));
}

// A fresh company with one product: a source folder with one file, a target
// file, one row in the file table and the string set `string_set`.
struct Product {
    std::string company;
    std::string sources;
    std::string target;  // without ".EXE"
};

Product make_product(Session& session, const std::string& company, const std::string& name,
                     const std::string& string_set) {
    Product product;
    product.company = company;
    product.sources = temp_dir((company + "-src").c_str());
    const std::string output = temp_dir((company + "-out").c_str());
    product.target = output + "lingo";
    DeleteFileA((product.target + ".EXE").c_str());
    std::FILE* f = std::fopen((product.sources + "readme.txt").c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fputs("A small file for the archive.\r\n", f);
        std::fclose(f);
    }
    session.command(Command::NewCompany);
    give_name(session, "Create New Company", company);
    session.settle();
    session.command(Command::NewProduct);
    give_name(session, "Create New Product", name);
    session.settle();
    session.set_text(ControlId::DefaultDir, product.sources);
    session.set_text(ControlId::InstallDir, company);
    session.set_text(ControlId::TargetFile, product.target);
    session.key(VK_F2);
    session.settle();
    HWND name_cell = nullptr;
    for (int waited = 0; !name_cell && waited < 5000; waited += 100) {
        name_cell = session.cell(0, 0);
        if (!name_cell) Sleep(100);
    }
    if (!name_cell) {
        // What stood in the way: a box, or another folder or selection.
        crw::uidriver::Dialog box;
        const bool boxed = session.process().wait_for_dialog(box, 1000);
        ADD_FAILURE() << "no file row after F2; folder " << session.folder() << ", product \""
                      << text_of(session.control(ControlId::ProductList)) << "\"" << (boxed ? ", box " + box.to_json() : "");
        return product;
    }
    SendMessageA(name_cell, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("readme.txt"));
    SendMessageA(session.main(), WM_COMMAND, MAKEWPARAM(control_window_id(ControlId::StringSet), CBN_DROPDOWN),
                 reinterpret_cast<LPARAM>(session.control(ControlId::StringSet)));
    EXPECT_TRUE(session.choose(ControlId::StringSet, string_set));
    session.settle();
    return product;
}

// Whether KRAT has shown its first start's welcome in this prefix already.
bool greeting_was_shown() {
    const std::string key = std::string("Software\\") + crw::kApplicationKey;
    return RegGetValueA(HKEY_CURRENT_USER, key.c_str(), crw::kValueGreetingWasShown, RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

// Starts KRAT with its main window found, past the first start's welcome,
// with no company `fresh_company` in the store yet (a test run again in the
// same prefix creates it anew). The welcome is waited for only when it is
// due: a loaded machine may take many seconds to show it.
void start_krat(Session& session, const std::string& fresh_company) {
    const std::string company_key = std::string("Software\\") + crw::kApplicationKey + "\\" + fresh_company;
    RegDeleteTreeA(HKEY_CURRENT_USER, company_key.c_str());
    const bool welcome_due = !greeting_was_shown();
    ASSERT_TRUE(session.start());
    HWND welcome =
        welcome_due ? wait_for_caption(session.process().id(), "Welcome to Cratewright", 30000) : nullptr;
    if (welcome) {
        ASSERT_TRUE(crw::uidriver::press_button(crw::uidriver::read_dialog(welcome), "Dive Right In"));
    }
    ASSERT_TRUE(session.find_window());
}

// Builds with F7, taking the default medium.
void build(Session& session) {
    session.key(VK_F7);
    session.answer("Build Archive", "Begin", "Choose the maximum size of the storage medium");
    session.answer("Build Summary", "OK", "Your self-extracting archive has been created successfully.");
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool machine_key_exists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A button's label as a person reads it, without its '&'.
bool has_label(const crw::uidriver::Dialog& dialog, const std::string& label) {
    for (const auto& button : dialog.buttons) {
        std::string text;
        for (char c : button.text)
            if (c != '&') text += c;
        if (text == label) return true;
    }
    return false;
}

std::string machine_text(const std::string& path, const char* name) {
    char text[MAX_PATH] = {};
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return "";
    return text;
}

// Answers the dialogues of process `id` as an author trying the product would
// (the first button of `preferred` that a dialogue has; a progress window is
// left running) until the process ends. Returns the captions seen; a dialogue with none of the buttons ends
// the run with a failure.
std::vector<std::string> answer_until_exit(DWORD id, const std::vector<std::string>& preferred) {
    std::vector<std::string> seen;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    EXPECT_NE(process, nullptr);
    if (!process) return seen;
    HWND answered = nullptr;
    for (int waited = 0; waited < 60000 && WaitForSingleObject(process, 0) != WAIT_OBJECT_0; waited += 100) {
        const HWND found = crw::uidriver::find_visible_dialog(id);
        if (!found || found == answered) {
            if (found != answered) answered = nullptr;
            Sleep(100);
            continue;
        }
        Sleep(200);  // let it finish creating its controls
        const crw::uidriver::Dialog dialog = crw::uidriver::read_dialog(found);
        // A dialogue that closed while it was being read (a short-lived
        // progress window) is gone, not unexpected.
        if (!IsWindow(found) || !IsWindowVisible(found)) continue;
        std::string button;
        for (const std::string& b : preferred)
            if (button.empty() && has_label(dialog, b)) button = b;
        // A progress window (only its Abort or Cancel) is watched, not answered.
        if (button.empty() && dialog.buttons.size() == 1 && (has_label(dialog, "Abort") || has_label(dialog, "Cancel")))
            continue;
        if (button.empty()) {
            ADD_FAILURE() << "unexpected dialogue " << dialog.to_json();
            break;
        }
        seen.push_back(dialog.caption + " [" + button + "]");
        crw::uidriver::press_button(dialog, button);
        answered = found;
    }
    if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "still running after " << seen.size() << " dialogues";
        TerminateProcess(process, 255);  // a stuck run must not outlive the test
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
    return seen;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(KratWiring, EditedStringSetCarriesANewLanguageIntoTheInstaller) {
    const std::string set_name = "krat-e2e-lingo.str";
    write_string_set(set_name);
    StringCatalogue defaults;
    add_default_strings(defaults);
    const int32_t error_entry = entry_index(defaults, 21);
    ASSERT_GE(error_entry, 0);

    Session session;
    const std::string company = "Wiring Lingo Co";
    start_krat(session, company);
    const Product product = make_product(session, company, "Lingo", set_name);
    ASSERT_FALSE(HasFailure());

    // "Edit interface strings": the editor on the product's string set.
    session.command(Command::EditInterfaceStrings);
    HWND editor_window = wait_for_caption(session.process().id(), "String Editor - ");
    ASSERT_NE(editor_window, nullptr);
    const std::string caption = text_of(editor_window);
    EXPECT_NE(caption.find(set_name), std::string::npos) << caption;
    ASSERT_TRUE(wait_list_count(editor_window, editor::kLanguageListId, 1));
    EXPECT_EQ(list_item(editor_window, editor::kLanguageListId, 0), "English");

    // Add "Deutsch" and translate "Error".
    PostMessageA(editor_window, WM_COMMAND, MAKEWPARAM(editor::kAddLanguage, 0), 0);
    HWND ask = wait_for_caption(session.process().id(), "Add Language");
    ASSERT_NE(ask, nullptr);
    HWND field = FindWindowExA(ask, nullptr, "Edit", nullptr);
    ASSERT_NE(field, nullptr);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Deutsch"));
    ASSERT_TRUE(crw::uidriver::press_button(crw::uidriver::read_dialog(ask), "OK"));
    ASSERT_TRUE(wait_gone(ask));
    ASSERT_TRUE(wait_list_count(editor_window, editor::kLanguageListId, 2));
    choose_item(editor_window, editor::kLanguageListId, 1);
    choose_item(editor_window, editor::kStringListId, error_entry);
    SendMessageA(GetDlgItem(editor_window, editor::kSingleLineEditId), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("Fehler"));
    PostMessageA(editor_window, WM_COMMAND, MAKEWPARAM(editor::kSaveProject, 0), 0);
    PostMessageA(editor_window, WM_CLOSE, 0, 0);
    // Saved: the editor closes without asking and KRAT is usable again.
    ASSERT_TRUE(wait_gone(editor_window));
    session.settle();

    StringCatalogue saved;
    add_default_strings(saved);
    ASSERT_TRUE(load_string_set(saved, (bin_dir() + set_name).c_str()));
    ASSERT_EQ(saved.language_count(), 2);
    EXPECT_EQ(saved.language_name(1), String("Deutsch"));
    EXPECT_EQ(resolve_text(*saved.find_string(21), 1, true), String("Fehler"));

    // The build carries the language: the installer offers both.
    build(session);
    ASSERT_TRUE(exists(product.target + ".EXE"));
    session.quit();

    crw::uidriver::Process installer;
    ASSERT_TRUE(installer.start(product.target + ".EXE", "\"" + product.target + ".EXE\""));
    HWND choice = wait_for_caption(installer.id(), "Choose Your Language");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(list_count(choice, 1017), 2);
    EXPECT_EQ(list_item(choice, 1017, 0), "English");
    EXPECT_EQ(list_item(choice, 1017, 1), "Deutsch");
    installer.terminate();
    DeleteFileA((bin_dir() + set_name).c_str());
}

TEST(KratWiring, RefusedParameterOrderOpensTheEditorOnThatString) {
    // The first entry with two different parameters gets them swapped in
    // "Deutsch"; failing that, one parameter of another kind.
    StringCatalogue defaults;
    add_default_strings(defaults);
    int32_t entry = -1;
    std::string bad;
    for (int32_t e = 0; e < defaults.entry_count() && entry < 0; ++e) {
        const String signature = parameter_signature(defaults.entry(e).default_text);
        if (signature.length() >= 2 && signature[0] != signature[1]) {
            entry = e;
            bad = std::string("%") + signature[1] + " %" + signature[0];
        }
    }
    for (int32_t e = 0; e < defaults.entry_count() && entry < 0; ++e) {
        const String signature = parameter_signature(defaults.entry(e).default_text);
        if (signature.length() == 1) {
            entry = e;
            bad = signature[0] == 'd' ? "Nummer %s" : "Nummer %d";
        }
    }
    ASSERT_GE(entry, 0);
    const std::string set_name = "krat-e2e-order.str";
    write_string_set(set_name, "Deutsch", entry, bad);

    Session session;
    const std::string company = "Wiring Order Co";
    start_krat(session, company);
    const Product product = make_product(session, company, "Order", set_name);
    ASSERT_FALSE(HasFailure());

    session.key(VK_F7);
    // The media-size dialogue, when the build asks before loading the set.
    HWND first = nullptr;
    for (int waited = 0; waited < kTimeoutMs && !first; waited += 100) {
        first = wait_for_caption(session.process().id(), "Build Archive", 100);
        if (!first) first = wait_for_caption(session.process().id(), "Error", 100);
    }
    ASSERT_NE(first, nullptr);
    if (text_of(first) == "Build Archive") {
        ASSERT_TRUE(crw::uidriver::press_button(crw::uidriver::read_dialog(first), "Begin"));
        ASSERT_TRUE(wait_gone(first));
    }
    const std::string expected = "The interface string for '" + std::string(defaults.entry(entry).name.c_str()) +
                                 "' contains an invalid parameter #1 for language #2.";
    session.answer("Error", "OK", expected);

    HWND editor_window = wait_for_caption(session.process().id(), "String Editor - ");
    ASSERT_NE(editor_window, nullptr);
    EXPECT_NE(text_of(editor_window).find(set_name), std::string::npos) << text_of(editor_window);
    ASSERT_TRUE(wait_list_count(editor_window, editor::kLanguageListId, 2));
    EXPECT_EQ(list_selection(editor_window, editor::kLanguageListId), 1);
    EXPECT_EQ(list_selection(editor_window, editor::kStringListId), entry);
    const int edit_id = IsWindowVisible(GetDlgItem(editor_window, editor::kSingleLineEditId))
                            ? editor::kSingleLineEditId
                            : editor::kMultiLineEditId;
    EXPECT_EQ(text_of(GetDlgItem(editor_window, edit_id)), bad);
    PostMessageA(editor_window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(wait_gone(editor_window));
    session.settle();
    EXPECT_FALSE(exists(product.target + ".EXE")) << "a refused build writes nothing";
    session.quit();
    DeleteFileA((bin_dir() + set_name).c_str());
}

TEST(KratWiring, TestArchiveInstallsThroughItsGreetingAndUninstallProductRemovesIt) {
    const std::string set_name = "krat-e2e-greet.str";
    write_string_set(set_name);
    // The product's uninstall key, below HKEY_LOCAL_MACHINE.
    const std::string root = "HKEY_LOCAL_MACHINE\\";
    std::string uninstall_key = uninstall_key_path("Greet").c_str();
    ASSERT_EQ(uninstall_key.rfind(root, 0), 0u) << uninstall_key;
    uninstall_key.erase(0, root.size());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, uninstall_key.c_str());
    Session session;
    const std::string company = "Wiring Greet Co";
    start_krat(session, company);
    const Product product = make_product(session, company, "Greet", set_name);
    ASSERT_FALSE(HasFailure());
    build(session);
    ASSERT_TRUE(exists(product.target + ".EXE"));

    // Test archive (F5): the archive runs as its own process and greets.
    session.key(VK_F5);
    // Other tests' installers may greet at the same time: this one names Greet.
    HWND greeting = wait_for_caption(0, kGreetingCaption, kTimeoutMs, "Greet");
    ASSERT_NE(greeting, nullptr);
    DWORD installer = 0;
    GetWindowThreadProcessId(greeting, &installer);
    EXPECT_NE(installer, session.process().id());
    const crw::uidriver::Dialog dialog = crw::uidriver::read_dialog(greeting);
    EXPECT_NE(dialog.joined_text().find("Greet"), std::string::npos) << dialog.to_json();
    EXPECT_TRUE(has_label(dialog, "Yes")) << dialog.to_json();
    EXPECT_TRUE(has_label(dialog, "No")) << dialog.to_json();
    // Answered: Yes, and the installation runs to its end.
    const std::vector<std::string> installing =
        answer_until_exit(installer, {"Yes", "Continue", "OK"});
    ASSERT_FALSE(installing.empty());
    EXPECT_EQ(installing.front(), std::string(kGreetingCaption) + " [Yes]") << joined(installing);
    ASSERT_TRUE(machine_key_exists(uninstall_key)) << joined(installing);
    std::string installed = machine_text(uninstall_key, "InstallLocation");
    ASSERT_FALSE(installed.empty());
    if (installed.back() != '\\') installed += '\\';
    EXPECT_TRUE(exists(installed + "readme.txt")) << installed;

    // Uninstall product (F6): KRAT starts the product's uninstaller, whose
    // first question names the product.
    session.key(VK_F6);
    DWORD uninstaller = 0;
    for (int waited = 0; waited < kTimeoutMs && !uninstaller; waited += 200) {
        HWND refusal = wait_for_caption(session.process().id(), "", 100);
        if (refusal) {
            ADD_FAILURE() << "KRAT refused: " << crw::uidriver::read_dialog(refusal).to_json();
            break;
        }
        HWND first = wait_for_caption(0, "", 100, "Greet");
        if (first) GetWindowThreadProcessId(first, &uninstaller);
    }
    ASSERT_NE(uninstaller, 0u);
    ASSERT_NE(uninstaller, session.process().id());
    const std::vector<std::string> uninstalling = answer_until_exit(uninstaller, {"Yes", "OK", "Continue"});
    EXPECT_FALSE(uninstalling.empty());
    // The uninstaller may finish in a second process of its own.
    for (int waited = 0; machine_key_exists(uninstall_key) && waited < kTimeoutMs; waited += 200) Sleep(200);
    EXPECT_FALSE(machine_key_exists(uninstall_key)) << joined(uninstalling);
    EXPECT_FALSE(exists(installed + "readme.txt")) << joined(uninstalling);
    session.settle();
    session.quit();
    DeleteFileA((bin_dir() + set_name).c_str());
}

namespace {

// Writes `bytes` of data that does not compress (a linear congruential run).
void write_noise(const std::string& path, size_t bytes) {
    std::vector<unsigned char> data(bytes);
    uint32_t state = 0x2545F491u;
    for (unsigned char& b : data) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// The open progress window of process `id` (one with the bar), if any.
HWND progress_window(DWORD id) {
    struct Search {
        DWORD process;
        HWND found;
    } search{id, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window) &&
                GetDlgItem(window, crw::framework::kProgressBarId)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST(KratWiring, BuildKeepsItsProgressWindowUpdatingAndCancelStopsIt) {
    const std::string set_name = "krat-e2e-busy.str";
    write_string_set(set_name);
    Session session;
    const std::string company = "Wiring Busy Co";
    start_krat(session, company);
    const Product product = make_product(session, company, "Busy", set_name);
    ASSERT_FALSE(HasFailure());
    write_noise(product.sources + "readme.txt", 6u << 20);

    // A build of a few MB: while a progress window is open its bar or its
    // elapsed time changes at least every half second, and it answers at once.
    session.key(VK_F7);
    session.answer("Build Archive", "Begin", "Choose the maximum size of the storage medium");
    DWORD last_change = 0;
    DWORD longest_gap = 0;
    DWORD slowest_answer = 0;
    int samples = 0;
    HWND window = nullptr;
    std::string last_state;
    for (int waited = 0; waited < 120000; waited += 20) {
        HWND now = progress_window(session.process().id());
        if (!now) {
            if (window) break;  // the build's progress is over
            Sleep(20);
            continue;
        }
        const DWORD asked = GetTickCount();
        LRESULT position = 0;
        if (SendMessageTimeoutA(GetDlgItem(now, crw::framework::kProgressBarId), PBM_GETPOS, 0, 0, SMTO_BLOCK, 5000,
                                reinterpret_cast<DWORD_PTR*>(&position)) == 0)
            break;  // gone while asked
        const DWORD answered = GetTickCount();
        slowest_answer = std::max(slowest_answer, answered - asked);
        const std::string state = std::to_string(reinterpret_cast<uintptr_t>(now)) + ":" + std::to_string(position) +
                                  ":" + text_of(GetDlgItem(now, crw::framework::kProgressElapsedId));
        if (state != last_state) {
            if (window) longest_gap = std::max(longest_gap, answered - last_change);
            last_change = answered;
            last_state = state;
            ++samples;
        }
        window = now;
        Sleep(20);
    }
    session.answer("Build Summary", "OK", "Your self-extracting archive has been created successfully.");
    ASSERT_TRUE(exists(product.target + ".EXE"));
    EXPECT_GE(samples, 3) << "too short a build to measure";
    EXPECT_LE(longest_gap, 500u) << "the progress window stood still";
    EXPECT_LE(slowest_answer, 500u) << "the window did not answer";
    std::printf("progress: %d changes, longest gap %lu ms, slowest answer %lu ms\n", samples,
                static_cast<unsigned long>(longest_gap), static_cast<unsigned long>(slowest_answer));

    // Cancel -> Yes: the build stops and writes nothing.
    ASSERT_TRUE(DeleteFileA((product.target + ".EXE").c_str()));
    session.key(VK_F7);
    session.answer("Build Archive", "Begin", "Choose the maximum size of the storage medium");
    HWND progress = nullptr;
    for (int waited = 0; !progress && waited < kTimeoutMs; waited += 20) {
        progress = progress_window(session.process().id());
        if (!progress) Sleep(20);
    }
    ASSERT_NE(progress, nullptr);
    PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND question = wait_for_caption(session.process().id(), "Abort build?");
    ASSERT_NE(question, nullptr);
    const crw::uidriver::Dialog asked = crw::uidriver::read_dialog(question);
    EXPECT_NE(asked.joined_text().find("Do you want to abort the building of the archive?"), std::string::npos)
        << asked.to_json();
    ASSERT_TRUE(crw::uidriver::press_button(asked, "Yes")) << asked.to_json();
    for (int waited = 0; progress_window(session.process().id()) && waited < kTimeoutMs; waited += 50) Sleep(50);
    EXPECT_EQ(progress_window(session.process().id()), nullptr);
    crw::uidriver::Dialog after;
    EXPECT_FALSE(session.process().wait_for_dialog(after, 1500)) << "after the abort: " << after.to_json();
    session.settle();
    EXPECT_FALSE(exists(product.target + ".EXE")) << "a cancelled build writes nothing";
    session.quit();
    DeleteFileA((bin_dir() + set_name).c_str());
}
