// The string editor on its own (StringEditor.EXE): the same window as in the
// builder, with its own preference file, beginning with a new project.
#include <windows.h>

#include "builder/string_editor_window_win32.h"
#include "core/file.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    crw::add_default_strings(crw::interface_catalogue());
    crw::editor::EditorLaunch launch;
    launch.folder = crw::program_folder();
    crw::editor::open_string_editor_window(nullptr, crw::interface_catalogue(), launch);
    return 0;
}
