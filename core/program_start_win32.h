// The start of a program on Windows, shared by start_program, the waiting
// run_program (core/program_run_win32.cpp; apart, so that a program that
// never waits links nothing of the waiting) and the stub's batch runner,
// which waits in its own way.
#pragma once

#include <cstdint>

#include "core/string.h"

namespace crw {

// Starts a process from a command line (kRun* options; kRunWait is not looked
// at) in `working_dir` (null: the current folder). True when it started; the
// process handle is then handed to `process_handle` when that is given (the
// caller closes it), else closed.
bool start_program_process(const String& command_line, uint32_t options, void** process_handle,
                           const char* working_dir = nullptr);

}  // namespace crw
