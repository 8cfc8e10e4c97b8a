// The progress dialogue's helpers used by every installation stage: status
// text, progress position, minimum display times and the abort question.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::stub {

// Puts `text` into the status line of the progress dialogue, repaints it and
// processes pending window messages.
void set_status(const String& text);
// status_tick := now, then set_status with interface string `number`.
void set_status_string(int number);
// Moves the progress bar to `percent` (0..100), then processes messages.
void set_progress(int percent);
// Keeps the current stage text readable: until `ms` milliseconds have passed
// since status_tick, processes messages and sleeps 1 ms at a time. Returns at
// once in automatic mode.
void hold_status(uint32_t ms);
// "Abort installation?" (Yes/No); Yes ends the process through exit_stub.
void confirm_abort();
// Takes and dispatches every pending message of the thread; true when one of
// them was a destroy, close or quit message.
bool pump_messages();

}  // namespace crw::stub
