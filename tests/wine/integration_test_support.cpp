/*
 * Puts the installer's global state into a known configuration and reads back what an installation
 * leaves behind: shell links, registry values and files. The registry readers share one implicitly
 * open key, so each closes what it opened before returning. Message boxes block the thread that
 * shows them, so a second thread polls the window list and answers them. A test creates the
 * MessageBoxAnswer before the call that shows the box, then calls finish() before it reads the
 * text.
 */
#include "tests/wine/integration_test_support.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "archive/archive_format.h"
#include "core/file.h"
#include "core/registry.h"
#include "strings/string_numbers.h"
#include "stub/stub_state.h"

namespace crw::stub::testing {
namespace {

// Every index passed to set_text must lie below this count, because set_text assigns to an element
// that already exists.
constexpr int kStringCount = 61;

void set_text(StubState& state, int number, const char* text) { state.strings[number] = text; }

}  // namespace

void reset_state(const String& product, const String& install_dir) {
    StubState& state = stub_state();
    // Assigning through the reference overwrites the shared object itself, so fields set by an
    // earlier test return to their defaults.
    state = StubState();
    state.automatic = true;
    state.flags = archive::kFlagUninstallable;
    state.product_name = product;
    state.company = "Keldane Tests";
    state.install_dir = install_dir;
    state.start_menu = String("Keldane Tests\\") + product;
    state.command_interpreter = "C:\\windows\\system32\\cmd.exe";
    state.languages.add("English");
    state.string_count = kStringCount;
    // The placeholders S0 to S60 have to be added before the set_text calls replace some of them.
    // A result showing "S12" then reveals that text number 12 was used.
    for (int i = 0; i < kStringCount; ++i) state.strings.add(String::format("S%d", i));
    set_text(state, text::kInstallError, "Install error");
    set_text(state, text::kUninstall, "Uninstall");
    set_text(state, text::kInstallationSuccessfulTitle, "Installation complete");
    set_text(state, text::kPartialSuccess, "Some parts failed; see %s.  View the log?");
    set_text(state, text::kPartialSuccessTitle, "Partial success");
    set_text(state, text::kInstallationSuccessful, "<product> is installed.");
    state.shared_dir = join(install_dir, "Shared");
    state.uninstall_dir = install_dir;
    state.own_path = "C:\\downloads\\setup.exe";
    state.uninstaller_image = "MZ uninstaller image bytes";
    create_folder(install_dir);
    create_folder(state.shared_dir);
}

String fresh_folder(const char* name) {
    const String path = String::format("C:\\crwtest\\%lu\\%s", static_cast<unsigned long>(GetCurrentProcessId()), name);
    remove_tree(path);
    create_folder(path);
    return path;
}

String unique_name(const char* base) {
    return String::format("%s %lu", base, static_cast<unsigned long>(GetCurrentProcessId()));
}

void remove_tree(const String& path) {
    // A path of three characters or fewer, such as "C:\" or an empty string, is left alone, so a
    // drive root is not emptied.
    if (path.length() <= 3) return;
    String pattern = join(path, "*");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const String name = found.cFileName;
            // Following "." would recurse into the same folder without end, and ".." would climb
            // out and delete the parent's contents.
            if (name == "." || name == "..") continue;
            const String child = join(path, name);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(child);
            else
                delete_file(child);
        } while (FindNextFileA(search, &found));
        // The search is closed before the folder is removed, since an open search handle can keep
        // a directory in use.
        FindClose(search);
    }
    // RemoveDirectoryA refuses a folder that carries the read-only attribute.
    clear_attributes(path, kAttributeReadOnly);
    RemoveDirectoryA(path.c_str());
}

LinkFacts read_link(const String& link_path) {
    LinkFacts facts;
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, link_path.c_str(), -1, wide, MAX_PATH);
    // Each step runs only if the one before succeeded. On failure the facts keep their defaults
    // with loaded false, and the null checks below release just the interfaces that were obtained.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(wide, STGM_READ))) {
        char buffer[MAX_PATH * 2] = {0};
        facts.loaded = true;
        link->GetPath(buffer, sizeof buffer, nullptr, SLGP_RAWPATH);
        facts.target = buffer;
        // Emptying the buffer before each getter keeps a call that writes nothing from reporting
        // the previous field, such as the target as the arguments.
        buffer[0] = 0;
        link->GetArguments(buffer, sizeof buffer);
        facts.arguments = buffer;
        buffer[0] = 0;
        link->GetWorkingDirectory(buffer, sizeof buffer);
        facts.working_dir = buffer;
        buffer[0] = 0;
        int index = -1;
        link->GetIconLocation(buffer, sizeof buffer, &index);
        facts.icon = buffer;
        facts.icon_index = index;
    }
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return facts;
}

String registry_text(const String& key, const char* name, bool* found) {
    if (found) *found = false;
    if (!open_key(key, kRegOpenExisting)) return String();
    if (found) *found = value_exists(name);
    String text = read_text(name);
    close_key();
    return text;
}

uint32_t registry_number(const String& key, const char* name, bool* found) {
    if (found) *found = false;
    // A missing key and a stored 0 both return 0, so a caller that must tell them apart has to
    // pass found.
    if (!open_key(key, kRegOpenExisting)) return 0;
    if (found) *found = value_exists(name);
    const uint32_t number = static_cast<uint32_t>(read_number(name, 0));
    close_key();
    return number;
}

bool registry_key_exists(const String& key) {
    if (!open_key(key, kRegOpenExisting)) return false;
    close_key();
    return true;
}

String file_text(const String& path) {
    String text;
    read_whole_file(path, text);
    return text;
}

MessageBoxAnswer::MessageBoxAnswer(const char* caption, int button) : caption_(caption), button_(button) {
    thread_ = CreateThread(nullptr, 0, &MessageBoxAnswer::run, this, 0, nullptr);
}

// The thread writes to this object's members, so it must end before they are destroyed. With no
// matching box, that wait can last about 30 seconds.
MessageBoxAnswer::~MessageBoxAnswer() { finish(); }

bool MessageBoxAnswer::finish() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        // Clearing the handle lets the destructor call finish() again after the test did, without
        // a second wait or close.
        thread_ = nullptr;
    }
    return answered_;
}

namespace {

struct BoxSearch {
    const char* caption;
    HWND found;
};

// Accepts a visible window of this process with the standard dialogue class and exactly the wanted
// caption. Returning FALSE ends the enumeration, and TRUE moves on to the next window.
BOOL CALLBACK find_box(HWND window, LPARAM data) {
    BoxSearch* search = reinterpret_cast<BoxSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = {0};
    char title[512] = {0};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    if (process == GetCurrentProcessId() && lstrcmpA(name, "#32770") == 0 && lstrcmpA(title, search->caption) == 0 &&
        IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DWORD WINAPI MessageBoxAnswer::run(void* self_pointer) {
    MessageBoxAnswer* self = static_cast<MessageBoxAnswer*>(self_pointer);
    for (int tries = 0; tries < 3000; ++tries) {  // up to 30 s
        BoxSearch search{self->caption_.c_str(), nullptr};
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            char text[2048] = {0};
            GetDlgItemTextA(search.found, 0xFFFF, text, sizeof text);  // the message's static control
            // The text is copied before the click, because the box and its controls are gone
            // afterwards.
            self->text_ = text;
            Sleep(100);
            HWND button = GetDlgItem(search.found, self->button_);
            // Without a button of that identifier the thread ends with the text kept and answered_
            // false, and the box stays open.
            if (button) {
                SendMessageA(button, BM_CLICK, 0, 0);
                self->answered_ = true;
            }
            return 0;
        }
        Sleep(10);
    }
    return 0;
}

namespace {

struct TitleSearch {
    const char* part;
    HWND found;
};

BOOL CALLBACK find_title(HWND window, LPARAM data) {
    TitleSearch* search = reinterpret_cast<TitleSearch*>(data);
    char title[512] = {0};
    GetWindowTextA(window, title, sizeof title);
    if (String(title).find(search->part, 0, false) != String::kNotFound && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool close_window_titled(const char* part, DWORD ms) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 0x20,
    // or 32 ms.
    while (GetTickCount() - start < ms) {
        TitleSearch search{part, nullptr};
        EnumWindows(find_title, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            // Posting does not wait, so true means a window was found and asked to close, not that
            // it has already gone.
            PostMessageA(search.found, WM_CLOSE, 0, 0);
            return true;
        }
        Sleep(50);
    }
    return false;
}

}  // namespace crw::stub::testing
