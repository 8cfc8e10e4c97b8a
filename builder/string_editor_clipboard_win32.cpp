#include "builder/string_editor_clipboard_win32.h"

#include <cstring>

#include "strings/string_editor_texts.h"

namespace crw::editor {

namespace {

// Opens the clipboard for the lifetime of the object.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    bool ok() const { return open_; }

private:
    bool open_;
};

}  // namespace

UINT Win32LanguageClipboard::format() { return RegisterClipboardFormatA(kClipboardFormatName); }

bool Win32LanguageClipboard::put(const String& data) {
    const UINT id = format();
    if (id == 0) return false;
    // Never an empty allocation: the system rejects it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(data.length()) + 1);
    if (!memory) return false;
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(bytes, data.c_str(), static_cast<size_t>(data.length()) + 1);
    GlobalUnlock(memory);
    OpenClipboardScope clipboard(owner_);
    if (!clipboard.ok() || !EmptyClipboard() || !SetClipboardData(id, memory)) {
        GlobalFree(memory);
        return false;
    }
    // The system owns the memory now.
    return true;
}

bool Win32LanguageClipboard::get(String& data) {
    const UINT id = format();
    if (id == 0 || !IsClipboardFormatAvailable(id)) return false;
    OpenClipboardScope clipboard(owner_);
    if (!clipboard.ok()) return false;
    HANDLE memory = GetClipboardData(id);
    if (!memory) return false;
    const SIZE_T size = GlobalSize(memory);
    const void* bytes = GlobalLock(memory);
    if (!bytes) return false;
    // Another program may have put anything of any size there; the decoder
    // checks the content, and a size beyond a String is not ours.
    bool ok = size <= static_cast<SIZE_T>(String::kMaxLength);
    if (ok) data.assign(static_cast<const char*>(bytes), static_cast<int32_t>(size));
    GlobalUnlock(memory);
    return ok;
}

}  // namespace crw::editor
