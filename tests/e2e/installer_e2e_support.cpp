/*
 * Builds an installer from a recipe, runs it and plays a person at its dialogues, so that tests
 * can compare what appeared with what was expected. A test fills settings and file records, has
 * write_installer join them to the stub, and hands the result to run_installer with a list of
 * steps. That function polls the process's windows, answers new dialogues in script order and
 * gathers captions, texts and the exit code in a Seen. Around this loop stand helpers for files,
 * registry keys, screenshots and expected texts, the latter drawn from one shared string
 * catalogue.
 */
#include "tests/e2e/installer_e2e_support.h"

#include <filesystem>
#include <set>

#include "core/byte_cursor.h"
#include "strings/catalogue.h"
#include "strings/string_numbers.h"

namespace crw::testing {
namespace {

// Built on the first call and kept until the process ends, so pointers to its entries stay usable
// between calls.
const StringCatalogue& catalogue() {
    static StringCatalogue* c = [] {
        auto* made = new StringCatalogue();
        add_default_strings(*made);
        return made;
    }();
    return *c;
}

struct Found {
    DWORD process;
    std::vector<HWND> windows;  // visible dialogues, top first
};

// EnumWindows walks top-level windows from the top of the z-order down, which gives the list its
// order. "#32770" is the window class of standard dialogues. Returning TRUE keeps the walk going
// after a match.
BOOL CALLBACK collect_dialogs(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char cls[64] = {0};
    GetClassNameA(window, cls, sizeof cls);
    if (owner == found->process && IsWindowVisible(window) && std::string(cls) == "#32770")
        found->windows.push_back(window);
    return TRUE;
}

// Text beyond 1023 characters is cut off. The zeroed buffer makes a missing control read as an
// empty string.
std::string item_text(HWND dialog, int id) {
    char buffer[1024] = {0};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

// 24 bits per pixel, bottom-up rows.
void save_screenshot(const std::string& name, size_t index) {
    char dir[MAX_PATH] = {0};
    // Without the environment variable this returns before the sleep, so ordinary runs lose no
    // time here.
    if (name.empty() || !GetEnvironmentVariableA("CRW_SCREENSHOT_DIR", dir, sizeof dir)) return;
    Sleep(700);  // let the dialogue and the window behind it finish painting
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Bitmap rows are padded to a multiple of four bytes: a width of 1022 gives 3066 bytes of
    // pixels and a stride of 3068.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string pixels(static_cast<size_t>(stride) * height, '\0');
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    String file;
    file.append("BM");
    put_u32(file, static_cast<uint32_t>(14 + sizeof header + pixels.size()));
    put_u32(file, 0);
    // Offset of the pixels: the 14-byte file header plus the 40-byte info header, 54 in all.
    put_u32(file, 14 + sizeof header);
    file.append(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(pixels.data(), static_cast<int32_t>(pixels.size()));
    write_file(std::string(dir) + "\\installer-" + name + "-" + std::to_string(index) + ".bmp", file);
}

Step press(const std::string& button) { return {button, nullptr}; }

// The lambda holds its own copy of dir because it runs later, inside run_installer, just before
// the button is pressed.
Step type_directory(const std::string& dir, const std::string& button) {
    return {button, [dir](const uidriver::Dialog& d) {
                SendMessageA(GetDlgItem(d.window, 1015), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(dir.c_str()));
            }};
}

// The search resumes behind the inserted value, so a value that contains the tag is not replaced
// again. The tag must not be empty, since an empty one matches at every position and the loop
// would not end.
std::string replaced(std::string text, const std::string& tag, const std::string& value) {
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
    return text;
}

// A number without an entry gives an empty string, which lets installer_settings walk through gaps
// in the numbering.
std::string english(int number) {
    const InterfaceString* entry = catalogue().find_string(number);
    return entry ? entry->default_text.c_str() : "";
}

std::string install_root(const std::string& product) { return "C:\\crw-e2e\\" + product; }

archive::ArchiveSettings installer_settings(const std::string& product,
                                            const std::vector<std::string>& languages) {
    using namespace archive;
    ArchiveSettings s = demo_settings();
    s.flags = kFlagUseChecksums | kFlagUninstallable;
    s.product = product.c_str();
    s.display_name = product.c_str();
    s.install_dir = install_root(product).c_str();
    s.batches[0] = "";
    s.languages.clear();
    for (const std::string& l : languages) s.languages.add(l.c_str());
    // Numbers serve as indices from 0, hence one more than the highest.
    s.string_count = catalogue().highest_number() + 1;
    s.texts.clear();
    // Texts are stored by number, then by language: with two languages, text 3 in the second one
    // is entry 3 * 2 + 1 = 7. Swapping the loops would break that order.
    for (int32_t n = 0; n < s.string_count; ++n) {
        for (size_t l = 0; l < languages.size(); ++l) {
            std::string text = english(n);
            // Languages after the first differ in these two buttons alone, enough for a script to
            // tell which language is showing.
            if (l > 0 && n == text::kContinueButton) text = "&Weiter";
            if (l > 0 && n == text::kAbortButton) text = "A&bbrechen";
            if (n == text::kBackgroundTitle) text = product + " 1.0";
            s.texts.add(text.c_str());
        }
    }
    return s;
}

archive::FileRecord file_record(const std::string& name, const std::string& data, uint32_t type,
                                uint32_t flags, archive::DateTimeRecord date) {
    archive::FileRecord r;
    r.name = name.c_str();
    r.data = String(data.data(), static_cast<int32_t>(data.size()));
    r.type = type;
    r.flags = flags;
    r.date = date;
    return r;
}

bool write_installer(const std::string& exe, const ArchiveRecipe& recipe) {
    // The stub is read once per test process; if that read yields nothing, later calls fail as
    // well.
    static String* stub = new String(read_file(program_directory() + "CRX-P.EXE"));
    if (stub->empty()) return false;
    String archive = build_archive(*stub, recipe);
    return !archive.empty() && write_file(exe, archive);
}

// One step is used up per dialogue, in order of appearance; the progress dialogue takes none. The
// result also covers runs that end early, so callers check exited and script_ran_out before
// trusting the rest.
Seen run_installer(const std::string& exe, const std::string& arguments,
                   const std::vector<Step>& script, int timeout_ms,
                   const std::string& screenshot_name) {
    Seen seen;
    uidriver::Process process;
    const std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    if (!process.start(exe, line)) return seen;
    size_t next = 0;
    // A dialogue can still be visible on the next poll after its button was pressed; remembering
    // its handle keeps it from using up a second step.
    std::set<HWND> answered;
    const DWORD start = GetTickCount();
    while (process.running() && GetTickCount() - start < static_cast<DWORD>(timeout_ms)) {
        Found found{process.id(), {}};
        EnumWindows(collect_dialogs, reinterpret_cast<LPARAM>(&found));
        HWND box = nullptr;
        for (HWND w : found.windows) {
            // Recognised by two controls it has together, not by its caption.
            if (GetDlgItem(w, 1011) && GetDlgItem(w, 1007)) {  // the progress dialogue
                if (seen.progress_texts.empty()) {
                    char caption[256] = {0};
                    GetWindowTextA(w, caption, sizeof caption);
                    seen.progress_texts = {caption, item_text(w, 1009), item_text(w, 1003)};
                }
                const std::string status = item_text(w, 1011);
                // Repeats in a row are dropped, so polls reading A, A, B, A record A, B, A. A
                // status shown for less than a polling round can be missed.
                if (!status.empty() && (seen.statuses.empty() || seen.statuses.back() != status)) {
                    seen.statuses.push_back(status);
                    if (seen.statuses.size() == 1 && !screenshot_name.empty())
                        save_screenshot(screenshot_name + "-progress", 0);
                }
                continue;
            }
            if (!box && !answered.count(w)) box = w;
        }
        if (box) {
            Sleep(150);  // let it finish creating its controls
            uidriver::Dialog dialog = uidriver::read_dialog(box);
            // Recorded before the step acts, so the entry shows the dialogue as it first appeared.
            // Screenshot numbers therefore start at 1.
            seen.dialogs.push_back(dialog);
            save_screenshot(screenshot_name, seen.dialogs.size());
            // Edit controls of another process answer WM_GETTEXT, not GetWindowText.
            seen.edit_texts.push_back(item_text(box, 1005));
            if (next >= script.size()) {
                // Nobody would answer this dialogue, so the process is ended at once instead of
                // waiting for the timeout.
                seen.script_ran_out = true;
                process.terminate();
                break;
            }
            const Step& step = script[next++];
            if (step.before) step.before(dialog);
            if (!step.button.empty()) {
                // Read afresh because step.before may have changed the dialogue since the first
                // reading.
                uidriver::Dialog now = uidriver::read_dialog(box);
                uidriver::press_button(now, step.button);
            }
            answered.insert(box);
        }
        Sleep(20);
    }
    // Also reached after a timeout, which gives the process up to ten more seconds to end by
    // itself.
    seen.exited = process.wait_for_exit(10000, seen.exit_code);
    if (!seen.exited) process.terminate();
    return seen;
}

bool same_bytes(const std::string& path, const std::string& data) {
    String bytes = read_file(path);
    // The existence check keeps a missing file from matching empty data.
    return path_exists(path) && std::string(bytes.c_str(), static_cast<size_t>(bytes.length())) == data;
}

// True for directories too, as they have attributes like files.
bool path_exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// File times are kept in UTC, so the value is converted to local time before it is split into
// fields. The contents of time mean something only when the result is true.
bool local_write_time(const std::string& path, archive::DateTimeRecord& time) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME written, local;
    SYSTEMTIME st;
    const bool ok = GetFileTime(file, nullptr, nullptr, &written) &&
                    FileTimeToLocalFileTime(&written, &local) && FileTimeToSystemTime(&local, &st);
    CloseHandle(file);
    time = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    return ok;
}

// Errors are dropped, so a path that does not exist is no failure and tests can call this before
// their first run.
void remove_tree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string captions(const Seen& seen) {
    std::string all;
    for (const uidriver::Dialog& d : seen.dialogs) all += d.to_json() + "\n";
    return all;
}

void write_uninstall_key(const std::string& product,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [name, value] : values)
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void delete_uninstall_key(const std::string& product) {
    const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}

}  // namespace crw::testing
