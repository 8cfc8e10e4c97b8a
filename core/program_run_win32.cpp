// run_program on Windows: start_program, and with kRunWait the wait for the
// process's end and its exit code.
#include <windows.h>

#include "core/file_system.h"
#include "core/program_start_win32.h"

namespace crw {

bool run_program(const String& command_line, uint32_t options, uint32_t* exit_code) {
    if (!(options & kRunWait)) return start_program(command_line, options);
    void* process = nullptr;
    if (!start_program_process(command_line, options, &process)) return false;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    if (exit_code) *exit_code = code;
    CloseHandle(process);
    return true;
}

}  // namespace crw
