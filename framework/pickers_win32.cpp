/*
 * Wraps the Windows dialogues for files, folders and colours. The file pickers share file_dialog,
 * which fills the request structure around a large path buffer, and dialog_filter, which builds
 * the filter text. Results are copied to the caller's variables after a successful choice, so a
 * cancelled dialogue leaves them unchanged.
 */
#include "framework/pickers_win32.h"

#include <shlobj.h>

#include "core/paths.h"

namespace crw::framework {
namespace {

constexpr DWORD kPathBuffer = 32768;  // room for many files of a multiple choice

// The returned structure points into request, filter, buffer and folder, so the caller must keep
// them alive until the dialogue closes. That is why folder is passed in rather than being a local
// here.
OPENFILENAMEA file_dialog(HWND owner, const FilePickRequest& request, const String& filter, char* buffer,
                          String& folder) {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = kPathBuffer;
    dialog.lpstrTitle = request.title.c_str();
    dialog.lpstrDefExt = request.default_extension.empty() ? nullptr : request.default_extension.c_str();
    folder = folder_of(request.initial_file);
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR |
                   (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    return dialog;
}

}  // namespace

// For "Bitmap files (*.BMP)" the parentheses are at 13 and 19, so five characters from 14 on give
// "*.BMP". A label without both parentheses gets "*.*". Zero bytes are appended singly, because
// they separate the parts and a double one ends the list.
String dialog_filter(const String& label) {
    String pattern = "*.*";
    const int32_t open = label.find("(");
    const int32_t close = label.find(")", open + 1);
    if (open != String::kNotFound && close != String::kNotFound) pattern = label.substr(open + 1, close - open - 1);
    String filter = label;
    filter.append_char('\0');
    filter += pattern;
    filter.append_char('\0');
    filter += "All files (*.*)";
    filter.append_char('\0');
    filter += "*.*";
    filter.append_char('\0');
    filter.append_char('\0');
    return filter;
}

bool pick_file(HWND owner, const FilePickRequest& request, String& path) {
    String buffer;
    buffer.set_length(kPathBuffer);
    buffer.data()[0] = 0;
    const String name = name_of(request.initial_file);
    // Offers the initial file's name in the dialogue. A name too long for the buffer is left out
    // and the field starts empty.
    if (name.length() < static_cast<int32_t>(kPathBuffer)) memcpy(buffer.data(), name.c_str(), name.length() + 1);
    String filter = dialog_filter(request.filter);
    String folder;
    OPENFILENAMEA dialog = file_dialog(owner, request, filter, buffer.data(), folder);
    const BOOL chosen = request.save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    if (!chosen) return false;
    path = buffer.c_str();
    return true;
}

bool pick_files(HWND owner, const FilePickRequest& request, Array<String>& paths) {
    String buffer;
    buffer.set_length(kPathBuffer);
    buffer.data()[0] = 0;
    buffer.data()[1] = 0;
    String filter = dialog_filter(request.filter);
    String folder;
    OPENFILENAMEA dialog = file_dialog(owner, request, filter, buffer.data(), folder);
    dialog.Flags |= OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameA(&dialog)) return false;
    // One path, or a folder followed by names, each ending in a zero byte.
    paths.clear();
    const char* at = buffer.c_str();
    const String first = at;
    at += first.length() + 1;
    // A second zero byte right after the first string means one file, already with its full path.
    // Otherwise "C:\Pics", "a.bmp", "b.bmp" yields two paths, each joined to the folder.
    if (*at == 0) {
        paths.add(first);
        return true;
    }
    while (*at) {
        const String name = at;
        paths.add(join(first, name));
        at += name.length() + 1;
    }
    return true;
}

bool pick_folder(HWND owner, const String& title, String& folder) {
    BROWSEINFOA browse{};
    char display[MAX_PATH] = {};
    browse.hwndOwner = owner;
    browse.pszDisplayName = display;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST list = SHBrowseForFolderA(&browse);
    if (!list) return false;
    char path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(list, path) != FALSE;
    // The shell allocated the list and the caller has to free it, whether or not it could be
    // turned into a path.
    CoTaskMemFree(list);
    if (ok) folder = path;
    return ok;
}

bool pick_colour(HWND owner, uint32_t& colour) {
    // Static, so the user's custom colours last from one call to the next while the program runs.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = colour;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&choose)) return false;
    colour = choose.rgbResult & 0xFFFFFF;
    return true;
}

}  // namespace crw::framework
