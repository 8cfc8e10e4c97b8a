// KRAT.EXE: the builder's start-up and message loop.
#include <windows.h>

#include <commctrl.h>

#include "archive/icon_replace.h"
#include "builder/krat_texts.h"
#include "builder/main_window_win32.h"
#include "core/fatal.h"
#include "core/file_system.h"
#include "core/memory.h"
#include "core/registry.h"
#include "strings/catalogue.h"

namespace crw::krat {
namespace {

// Sets up error reporting first, so that a failure in the later steps has its caption, and has the
// default strings in place before the window is created.
int run(HINSTANCE instance, int show) {
    install_out_of_memory_handler();
    set_fatal_caption((String("FATAL ERROR - ") + kTitle).c_str());
    set_registry_title(kTitle);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);

    // The stubs must be beside the builder; a missing one ends it here.
    String folder = program_folder();
    if (!folder.empty() && folder[folder.length() - 1] != '\\') folder += '\\';
    archive::check_stub_files(folder, kTitle);
    archive::probe_resource_update(program_path());
    add_default_strings(interface_catalogue());

    MainWindow window;
    if (!window.create(instance, show)) CRW_INTERNAL_ERROR("krat");
    set_fatal_owner(window.handle());
    window.welcome_if_first_start();

    MSG message;
    // Ends at WM_QUIT, for which GetMessageA returns 0, and at its error value -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Shortcuts go first because IsDialogMessageA takes keys such as Tab for itself. A message
        // that either one handles must not be dispatched again.
        if (window.translate_shortcut(message)) continue;
        if (window.handle() && IsDialogMessageA(window.handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    set_fatal_owner(nullptr);
    OleUninitialize();
    return static_cast<int>(message.wParam);
}

}  // namespace
}  // namespace crw::krat

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) { return crw::krat::run(instance, show); }
