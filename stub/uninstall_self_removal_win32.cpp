#include <windows.h>

#include "core/file_system.h"
#include "core/paths.h"
#include "stub/stub_state.h"
#include "stub/uninstall_script.h"
#include "stub/uninstall_self_removal.h"

namespace crw::stub {
namespace {

// Names tried before giving up on the temporary folder.
constexpr int kScriptNameAttempts = 100;

// Creates a batch file that did not exist before (never one that another
// program placed there) and writes `script_for(path)` into it. Returns its
// path, or an empty text.
template <class ScriptFor>
String write_new_script(ScriptFor script_for) {
    const String folder = temp_folder();
    if (folder.empty()) return String();
    const DWORD process = GetCurrentProcessId();
    for (int attempt = 0; attempt < kScriptNameAttempts; ++attempt) {
        const String path = join(folder, String::format("crw-uninstall-%lu-%lu-%d.bat",
                                                        static_cast<unsigned long>(process),
                                                        static_cast<unsigned long>(GetTickCount()), attempt));
        // CREATE_NEW makes the existence check and the creation one step, and share mode 0 keeps
        // others from opening the file while it is being written.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Only a taken name leads to another attempt; any other error ends the search at once.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return String();
        }
        const String script = script_for(path);
        DWORD written = 0;
        const bool ok = WriteFile(file, script.data(), static_cast<DWORD>(script.length()), &written, nullptr) &&
                        written == static_cast<DWORD>(script.length());
        // With no sharing, the handle must be closed before the interpreter can read the script or
        // DeleteFileA can remove a partly written one.
        CloseHandle(file);
        if (ok) return path;
        DeleteFileA(path.c_str());
        return String();
    }
    return String();
}

}  // namespace

int remove_uninstaller(const String& location) {
    const StubState& state = stub_state();
    const String exe = program_path();
    const String uninstall_dir = state.uninstall_subdir.empty() ? String() : join(location, state.uninstall_subdir);
    const String script = write_new_script([&](const String& own_path) {
        return uninstaller_removal_script(exe, uninstall_dir, location, own_path);
    });
    if (script.empty()) return kRemovalScriptNotWritten;
    // Appended piece by piece: a chain of + costs a temporary text per step.
    String command = "\"";
    command += state.command_interpreter;
    command += "\" /c \"";
    command += script;
    command += "\"";
    if (!start_program(command, kRunNewConsole | kRunMinimized)) {
        DeleteFileA(script.c_str());
        return kRemovalNotStarted;
    }
    Sleep(1);
    return kRemovalStarted;
}

}  // namespace crw::stub
