#include "stub/shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "strings/string_numbers.h"
#include "stub/registration_text.h"
#include "stub/shell_functions.h"
#include "stub/shortcut_text.h"
#include "stub/special_folders.h"
#include "stub/stub_messages.h"
#include "stub/stub_state.h"
#include "stub/uninstall_data.h"
#include "stub/uninstall_data_format.h"
#include "stub/uninstall_list.h"

namespace crw::stub {
namespace {

// Releases a COM interface when the scope ends.
template <class Interface>
struct Released {
    // Filled through its address by the COM call; it stays null when that call fails, and the
    // destructor then releases nothing.
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer) pointer->Release();
    }
};

bool save_link(IShellLinkA* link, const String& link_path) {
    Released<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.pointer)))) return false;
    // The result is not tested here: if the folder is missing, Save fails and that is what the
    // caller sees.
    create_folder(folder_of(link_path));
    WCHAR wide[MAX_PATH];
    // IPersistFile takes a wide path. The length -1 converts the terminator as well, and a path
    // that does not fit in MAX_PATH with it gives 0, so it is refused rather than cut short.
    if (MultiByteToWideChar(CP_ACP, 0, link_path.c_str(), -1, wide, MAX_PATH) == 0) return false;
    return SUCCEEDED(file.pointer->Save(wide, TRUE));
}

bool make_link(String& link_path, const String& target, const String& arguments, const String& working_dir,
               const String& icon) {
    Released<IShellLinkA> link;
    if (FAILED(shell::co_create_instance(CLSID_ShellLink, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&link.pointer))))
        return false;
    link.pointer->SetPath(target.c_str());
    link.pointer->SetIconLocation(icon.empty() ? target.c_str() : icon.c_str(), 0);
    link.pointer->SetArguments(arguments.c_str());
    if (!working_dir.empty()) link.pointer->SetWorkingDirectory(working_dir.c_str());
    link_path = link_file_path(link_path);
    return save_link(link.pointer, link_path);
}

// One link of the installation: made, recorded for the uninstaller, or
// reported. A name from the archive that would leave its folder is refused.
bool add_shortcut(const String& folder, const String& name, const String& target, const String& arguments,
                  const String& working_dir, const String& icon) {
    String link_path = join(folder, name);
    if (relative_name_is_safe(name) &&
        create_shortcut(link_path, target, arguments, working_dir, icon)) {
        add_uninstall_entry(link_path, false);
        return true;
    }
    add_install_error(stub_state().problems, link_path);
    return false;
}

}  // namespace

bool create_shortcut(String& link_path, const String& target, const String& arguments,
                     const String& working_dir, const String& icon) {
    if (FAILED(shell::co_initialize())) return false;
    const bool saved = make_link(link_path, target, arguments, working_dir, icon);
    shell::co_uninitialize();
    return saved;
}

void create_shortcuts() {
    StubState& state = stub_state();
    // One empty text for the arguments and folders that a shortcut goes
    // without, rather than a temporary at every call.
    const String none;
    const bool start_menu_safe = relative_name_is_safe(state.start_menu);
    bool start_menu_used = false;
    for (const ShortcutRequest& request : state.shortcut_requests) {
        if (request.desktop)
            add_shortcut(special_folder(SpecialFolder::Desktop), request.name, request.target, none,
                         state.install_dir, request.icon);
        if (request.start_menu) {
            const String folder = join(special_folder(SpecialFolder::Programs), state.start_menu);
            if (start_menu_safe) {
                if (add_shortcut(folder, request.name, request.target, none, state.install_dir, request.icon))
                    start_menu_used = true;
            } else {
                add_install_error(state.problems, join(folder, request.name));
            }
        }
        if (request.startup)
            add_shortcut(special_folder(SpecialFolder::Startup), request.name, request.target, none,
                         state.install_dir, request.icon);
    }
    if (!(state.flags & archive::kFlagUninstallable)) return;

    const String uninstall_dir = uninstall_directory(state.install_dir);
    const String uninstaller = join(uninstall_dir, kUninstallerName);
    const String arguments = uninstall_argument(state.product_name);
    String name = interface_string(text::kUninstall);
    name += " ";
    name += state.product_name;
    if (start_menu_used)
        add_shortcut(join(special_folder(SpecialFolder::Programs), state.start_menu), name, uninstaller, arguments,
                     none, none);
    add_shortcut(uninstall_dir, name, uninstaller, arguments, none, none);
}

}  // namespace crw::stub
