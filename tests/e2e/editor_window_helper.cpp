// Test helper: opens the string editor's window as the builder does after a
// refused build: on the string set CRW_EDITOR_SET in the folder
// CRW_EDITOR_FOLDER, with language CRW_EDITOR_LANGUAGE and entry
// CRW_EDITOR_ENTRY selected.
#include <windows.h>

#include <cstdlib>

#include "builder/string_editor_window_win32.h"

using namespace crw;

namespace {
String environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? String(value) : String();
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    add_default_strings(interface_catalogue());
    editor::EditorLaunch launch;
    launch.folder = environment("CRW_EDITOR_FOLDER");
    launch.from_builder = true;
    launch.string_set = environment("CRW_EDITOR_SET");
    launch.language = environment("CRW_EDITOR_LANGUAGE").to_int();
    launch.entry = environment("CRW_EDITOR_ENTRY").to_int();
    editor::open_string_editor_window(nullptr, interface_catalogue(), launch);
    return 0;
}
