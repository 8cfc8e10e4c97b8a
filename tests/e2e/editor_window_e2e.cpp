// The string editor's window as a person sees it: opened on a refused
// string and language it shows that translation and the description; "Use
// English default" changes it; leaving asks "Do you want to save your changes
// to ..." and Yes saves exactly that text; an unchanged project closes
// without a question.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "builder/string_editor_window_win32.h"
#include "core/file.h"
#include "strings/catalogue.h"
#include "strings/string_set.h"
#include "tools/uidriver/ui_driver.h"

using namespace crw;
using crw::uidriver::Dialog;

namespace {

constexpr int kTimeoutMs = 30000;

// Gives its tests a folder holding the saved set shop.str in two languages, with string 21
// translated in Deutsch, and starts the helper on that string and language. catalogue_ is this
// process's own copy; the helper sees just what was saved to the file.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id together name the folder, so tests of this fixture
        // can run in parallel without sharing shop.str.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = join(temp_folder(), String::format("crw_editor_window_%s_%lu", info->name(), GetCurrentProcessId()));
        create_folder(folder_);
        add_default_strings(catalogue_);
        catalogue_.add_language("English");
        catalogue_.add_language("Deutsch");
        // Languages are numbered in the order they were added, so index 1 is Deutsch. The same 1
        // goes to the helper as CRW_EDITOR_LANGUAGE.
        catalogue_.find_string(21)->translations[1] = "Fehler";
        ASSERT_TRUE(save_string_set(catalogue_, join(folder_, "shop.str")));
        // The helper wants the entry's position in the catalogue, not its string number 21, so the
        // position is looked up here.
        for (int32_t e = 0; e < catalogue_.entry_count(); ++e)
            if (catalogue_.entry(e).number == 21) entry_ = e;
    }
    // The helper takes its settings from the environment it inherits, so the variables have to be
    // set before the process starts.
    void start(uidriver::Process& process) {
        SetEnvironmentVariableA("CRW_EDITOR_FOLDER", folder_.c_str());
        SetEnvironmentVariableA("CRW_EDITOR_SET", "shop.str");
        SetEnvironmentVariableA("CRW_EDITOR_LANGUAGE", "1");
        SetEnvironmentVariableA("CRW_EDITOR_ENTRY", std::to_string(entry_).c_str());
        const std::string helper = program_file("editor_window_helper.exe").c_str();
        ASSERT_TRUE(process.start(helper, "\"" + helper + "\""));
    }
    String folder_;
    StringCatalogue catalogue_;
    int32_t entry_ = -1;
};

// Compares whole texts, so a control that merely contains the wanted text does not count.
bool has_text(const Dialog& d, const std::string& text) {
    for (const std::string& t : d.texts)
        if (t == text) return true;
    return false;
}

// The text of a control of the editor's window. GetWindowText does not ask a
// control of another process for its text, so the message is sent.
std::string control_text(HWND window, int id) {
    // Starts zeroed, so a control that is missing or does not answer yields an empty string.
    char text[4096] = {};
    DWORD_PTR length = 0;
    // Waits at most five seconds and gives up early on a hung window. The system copies
    // WM_GETTEXT's buffer between processes, so a pointer into this process works.
    SendMessageTimeoutA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return text;
}

}  // namespace

TEST_F(EditorWindowTest, OpensOnTheRefusedStringAndSavesTheEnglishDefault) {
    uidriver::Process process;
    start(process);
    Dialog window;
    ASSERT_TRUE(process.wait_for_dialog(window, kTimeoutMs));
    const std::string path = join(folder_, "shop.str").c_str();
    EXPECT_EQ(window.caption, "String Editor - " + path);
    EXPECT_EQ(control_text(window.window, editor::kSingleLineEditId), "Fehler");
    EXPECT_NE(control_text(window.window, editor::kDescriptionId).find("\r\n\r\nEnglish default:\r\nError"),
              std::string::npos)
        << control_text(window.window, editor::kDescriptionId);
    EXPECT_TRUE(has_text(window, "Enter the actual text of the string here.  If left blank, the English default "
                                 "will be used."))
        << window.to_json();
    ASSERT_TRUE(uidriver::press_button(window, "Use English default")) << window.to_json();
    // The editor handles the press in its own process; the pause lets it update the edit field
    // before the text is read.
    Sleep(300);
    EXPECT_EQ(control_text(window.window, editor::kSingleLineEditId), "Error");

    // Posted, not sent: closing a changed project opens a question, and a sent message would not
    // return until that question was answered.
    PostMessageA(window.window, WM_CLOSE, 0, 0);
    Dialog question;
    // The wait can hand back the editor's own window before the question is up, so it is repeated
    // until another window comes or the time runs out. Unsigned subtraction keeps the elapsed time
    // right when the tick count wraps.
    const DWORD start = GetTickCount();
    do {
        ASSERT_TRUE(process.wait_for_dialog(question, kTimeoutMs));
    } while (question.window == window.window && GetTickCount() - start < static_cast<DWORD>(kTimeoutMs));
    EXPECT_EQ(question.caption, "Close");
    EXPECT_NE(question.joined_text().find("Do you want to save your changes to " + path + "?"), std::string::npos)
        << question.to_json();
    ASSERT_TRUE(uidriver::press_button(question, "Yes")) << question.to_json();
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));

    // A fresh catalogue with the default strings is filled from the file, so the checks see what
    // was saved and not this test's catalogue_.
    StringCatalogue check;
    add_default_strings(check);
    ASSERT_TRUE(load_string_set(check, join(folder_, "shop.str")));
    ASSERT_EQ(check.language_count(), 2);
    EXPECT_EQ(resolve_text(*check.find_string(21), 1, true), String("Error"));
    // The helper launches with from_builder set, and the preferences then go to KRAT-SE.DAT; the
    // stand-alone editor tested below writes StringEditor.DAT instead.
    EXPECT_TRUE(file_exists(join(folder_, "KRAT-SE.DAT")));
}

TEST_F(EditorWindowTest, UnchangedProjectClosesWithoutAQuestion) {
    uidriver::Process process;
    start(process);
    Dialog window;
    ASSERT_TRUE(process.wait_for_dialog(window, kTimeoutMs));
    // If a question did appear, nobody would answer it; the process would stay alive and the wait
    // for its exit would fail.
    PostMessageA(window.window, WM_CLOSE, 0, 0);
    DWORD exit_code = 99;
    EXPECT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
}

namespace {

// Waits for a box of the helper other than the editor's window.
bool next_box(uidriver::Process& process, HWND editor_window, Dialog& box) {
    // The time limit covers the whole search, over as many rounds as it takes.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(kTimeoutMs)) {
        if (!process.wait_for_dialog(box, kTimeoutMs)) return false;
        if (box.window != editor_window) return true;
        // The editor's window comes first in the enumeration: look past it.
        HWND other = nullptr;
        // Top-level windows are children of the desktop. The one wanted belongs to the helper's
        // process, is visible and has the class #32770, which Windows gives to dialogs and message
        // boxes.
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char cls[32] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (pid == process.id() && w != editor_window && IsWindowVisible(w) && std::string(cls) == "#32770") {
                other = w;
                break;
            }
        }
        if (other) {
            // The box may be visible before its controls are filled in, so it gets a moment before
            // it is read.
            Sleep(100);
            box = uidriver::read_dialog(other);
            return true;
        }
        Sleep(50);
    }
    return false;
}

// Posts the command as a menu would, with zero for the notification code and the control. Posting
// returns at once, so a command that opens a modal box does not block the test.
void command(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// LB_GETCOUNT carries no pointers, so it can be sent to a list in another process as it is.
LRESULT languages(HWND window) {
    return SendMessageA(GetDlgItem(window, editor::kLanguageListId), LB_GETCOUNT, 0, 0);
}

// Waits until the language list holds `count` names.
bool wait_languages(HWND window, LRESULT count) {
    // 100 tries of 50 ms make about five seconds. Commands are posted, so the count changes some
    // time after the call.
    for (int i = 0; i < 100; ++i) {
        if (languages(window) == count) return true;
        Sleep(50);
    }
    return false;
}

bool put_text_on_clipboard(const char* text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const size_t size = strlen(text) + 1;
    // The clipboard requires movable memory. Once SetClipboardData succeeds the system owns the
    // block, which is why it is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    const bool ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

}  // namespace

// The steps build on one another: each command acts on the language left selected by the step
// before, so they cannot be reordered freely.
TEST_F(EditorWindowTest, LanguageCommandsCopyPasteRenameDeleteAndSave) {
    uidriver::Process process;
    start(process);
    Dialog window;
    ASSERT_TRUE(process.wait_for_dialog(window, kTimeoutMs));
    HWND editor_window = window.window;
    // Commands wait until both languages are listed, since the window can be found before it is
    // filled.
    ASSERT_TRUE(wait_languages(editor_window, 2));

    // Pasting while the clipboard holds plain text gives the message.
    ASSERT_TRUE(put_text_on_clipboard("Deutsch\tFehler"));
    command(editor_window, editor::kPasteLanguage);
    Dialog box;
    ASSERT_TRUE(next_box(process, editor_window, box));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.joined_text().find("The clipboard does not contain an Interface String Language.  You must first "
                                     "use the \"Copy Language\" option."),
              std::string::npos)
        << box.to_json();
    ASSERT_TRUE(uidriver::press_button(box, "OK")) << box.to_json();

    // Copy "Deutsch" (selected) and paste it: a third language.
    command(editor_window, editor::kCopyLanguage);
    // Messages posted to one window from one thread keep their order, so the copy is done before
    // the paste reads the clipboard.
    command(editor_window, editor::kPasteLanguage);
    ASSERT_TRUE(wait_languages(editor_window, 3));

    // Rename the pasted language (selected after the paste).
    command(editor_window, editor::kRenameLanguage);
    ASSERT_TRUE(next_box(process, editor_window, box));
    EXPECT_EQ(box.caption, "Rename Language") << box.to_json();
    // Finds the first edit control among the box's direct children, so no control id is needed.
    HWND field = FindWindowExA(box.window, nullptr, "Edit", nullptr);
    ASSERT_NE(field, nullptr);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Schweizerdeutsch"));
    ASSERT_TRUE(uidriver::press_button(box, "OK")) << box.to_json();
    Sleep(300);

    // Select "English" and delete it after its question.
    SendMessageA(GetDlgItem(editor_window, editor::kLanguageListId), LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is posted by hand. It goes
    // ahead of the delete command, which would otherwise act on the language selected before.
    PostMessageA(editor_window, WM_COMMAND, MAKEWPARAM(editor::kLanguageListId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor_window, editor::kLanguageListId)));
    command(editor_window, editor::kDeleteLanguage);
    ASSERT_TRUE(next_box(process, editor_window, box));
    EXPECT_EQ(box.caption, "Delete Language");
    EXPECT_NE(box.joined_text().find("Are you sure you want to delete the language \"English\" and all of its strings?"),
              std::string::npos)
        << box.to_json();
    ASSERT_TRUE(uidriver::press_button(box, "Yes")) << box.to_json();
    ASSERT_TRUE(wait_languages(editor_window, 2));

    command(editor_window, editor::kSaveProject);
    // Leaves time for the save to finish before the window is asked to close.
    Sleep(500);
    PostMessageA(editor_window, WM_CLOSE, 0, 0);
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));  // saved: no question

    StringCatalogue check;
    add_default_strings(check);
    ASSERT_TRUE(load_string_set(check, join(folder_, "shop.str")));
    ASSERT_EQ(check.language_count(), 2);
    // Deleting English at index 0 moves the others down: Deutsch from 1 to 0, and the renamed copy
    // from 2 to 1.
    EXPECT_EQ(check.language_name(0), String("Deutsch"));
    EXPECT_EQ(check.language_name(1), String("Schweizerdeutsch"));
    // The pasted language is a copy of Deutsch, so both must give the same text for every entry,
    // whether translated or left at the default.
    for (int32_t e = 0; e < check.entry_count(); ++e)
        EXPECT_EQ(resolve_text(check.entry(e), 1, true), resolve_text(check.entry(e), 0, true)) << e;
    EXPECT_EQ(resolve_text(*check.find_string(21), 1, true), String("Fehler"));
}

// The stand-alone editor runs from a folder of its own: KRAT's end-to-end
// tests, running beside this one, write KRAT's editor preferences next to
// the test programs.
TEST(StandAloneEditor, BeginsUnnamedAndKeepsItsOwnPreferences) {
    const String folder = join(temp_folder(), String::format("crw_editor_alone_%lu", GetCurrentProcessId()));
    create_folder(folder);
    const String copy = join(folder, "StringEditor.exe");
    ASSERT_TRUE(CopyFileA(program_file("StringEditor.exe").c_str(), copy.c_str(), FALSE));
    const String prefs = join(folder, "StringEditor.DAT");
    // Removes preferences left by an earlier run, so finding the file at the end shows that this
    // run wrote it.
    delete_file(prefs);
    const std::string program = copy.c_str();
    uidriver::Process process;
    ASSERT_TRUE(process.start(program, "\"" + program + "\""));
    Dialog window;
    ASSERT_TRUE(process.wait_for_dialog(window, kTimeoutMs));
    EXPECT_EQ(window.caption, "String Editor");
    EXPECT_EQ(SendMessageA(GetDlgItem(window.window, editor::kLanguageListId), LB_GETCOUNT, 0, 0), 0);
    // A new project has no file name: it always counts as changed.
    PostMessageA(window.window, WM_CLOSE, 0, 0);
    Dialog question;
    ASSERT_TRUE(next_box(process, window.window, question));
    EXPECT_EQ(question.caption, "Close");
    EXPECT_NE(question.joined_text().find("Do you want to save your changes?"), std::string::npos)
        << question.to_json();
    ASSERT_TRUE(uidriver::press_button(question, "No")) << question.to_json();
    // The No answer must let the program end without saving; a prompt for a file name would keep
    // it alive past the time limit.
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    EXPECT_TRUE(file_exists(prefs));
    EXPECT_FALSE(file_exists(join(folder, "KRAT-SE.DAT")));
    delete_file(prefs);
    delete_file(copy);
    // RemoveDirectoryA removes only an empty folder, so both files have to go first.
    RemoveDirectoryA(folder.c_str());
}
