// run_batch: writes the two batch files, starts the launcher with the
// working directory as current directory, waits while keeping the stub's
// windows painted, then deletes both files.
#include "stub/batch_runner.h"

#include <windows.h>

#include "archive/archive_format.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/program_start_win32.h"
#include "stub/batch_text.h"
#include "stub/progress.h"
#include "stub/special_folders.h"
#include "stub/stub_state.h"

namespace crw::stub {
namespace {

BatchEnvironment gather_environment(const String& working_dir, const String& shared_dir) {
    // The special folder of each BatchFolder.
    static const SpecialFolder kFolders[kBatchFolderCount] = {
        SpecialFolder::System,    SpecialFolder::Device,  SpecialFolder::Media,        SpecialFolder::Favorites,
        SpecialFolder::Fonts,     SpecialFolder::Desktop, SpecialFolder::Documents,    SpecialFolder::ProgramFiles,
        SpecialFolder::StartMenu, SpecialFolder::Programs, SpecialFolder::Startup};
    BatchEnvironment e;
    e.install_dir = working_dir;
    e.shared_dir = shared_dir;
    e.installer_path = program_path();
    for (int i = 0; i < kBatchFolderCount; ++i) e.folders[i] = special_folder(kFolders[i]);
    e.boot_drive = boot_drive();
    return e;
}

// Waits for the batch process one millisecond at a time; the stub's own
// windows keep being painted meanwhile. A leftover "Finished" window of an old
// command interpreter, or a request to close the stub, ends the wait.
void wait_for_batch(HANDLE process) {
    while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        HWND finished = FindWindowA(nullptr, kFinishedBatchWindowTitle);
        if (finished) {
            SendMessageA(finished, WM_CLOSE, 0, 0);
            return;
        }
        Sleep(1);
        if (pump_messages()) return;
    }
}

bool start_and_wait(const String& command_line, const String& working_dir, bool hidden) {
    void* process = nullptr;
    if (!start_program_process(command_line, hidden ? kRunHidden : 0, &process,
                               working_dir.empty() ? nullptr : working_dir.c_str()))
        return false;
    wait_for_batch(process);
    CloseHandle(process);
    return true;
}

}  // namespace

bool run_batch(const String& working_dir, const String& batch_text, const String& shared_dir) {
    if (batch_text_is_blank(batch_text)) return true;
    const StubState& state = stub_state();
    const bool hide = (state.flags & archive::kFlagHideBatches) != 0;
    const String launcher_path = join(working_dir, kBatchLauncherName);
    const String body_path = join(working_dir, kBatchBodyName);

    bool started = false;
    String body;
    if (write_whole_file(launcher_path, batch_launcher_line(state.command_interpreter, body_path)) &&
        batch_body(gather_environment(working_dir, shared_dir), batch_text, state.automatic || hide, body) &&
        write_whole_file(body_path, body))
        started = start_and_wait(batch_command_line(state.command_interpreter, launcher_path), working_dir, hide);
    delete_file(launcher_path);
    delete_file(body_path);
    return started;
}

}  // namespace crw::stub
