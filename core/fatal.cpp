#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace crw {
namespace {
constexpr int kMaxHooks = 100;
constexpr size_t kMessageSize = 1024;

FatalHook hooks[kMaxHooks];
int hook_count = 0;
bool handling = false;
FatalMode mode = FatalMode::Show;
void* owner = nullptr;
// A literal rather than an array of its own, so that the stub, whose message
// boxes show the same caption, holds the text once.
constexpr const char* kDefaultCaption = "FATAL ERROR";
// Empty until a caption is set: zero-filled memory rather than an initialised
// copy in the stub's data section.
char caption[256];
bool caption_set = false;
}  // namespace

#if defined(__cpp_exceptions)
FatalErrorException::FatalErrorException(const char* text) {
    std::snprintf(text_, sizeof text_, "%s", text);
}
#endif

void set_fatal_caption(const char* text) {
    std::snprintf(caption, sizeof caption, "%s", text);
    caption_set = true;
}
void set_fatal_mode(FatalMode m) { mode = m; }
FatalMode fatal_mode() { return mode; }
void set_fatal_owner(void* window) { owner = window; }

void add_fatal_hook(FatalHook hook) {
    if (hook_count < kMaxHooks) hooks[hook_count++] = hook;
}

void fatal_error_v(const char* format, va_list args) {
    char message[kMessageSize];
    std::vsnprintf(message, sizeof message, format, args);
#if defined(__cpp_exceptions)
    if (handling || mode == FatalMode::Throw) throw FatalErrorException(message);
#else
    // Built without exceptions (the stub): a nested error is not shown and
    // ends the process with the same exit code.
    if (handling) exit_at_once(1);
#endif
    handling = true;
    for (int i = 0; i < hook_count; ++i) hooks[i]();
    show_fatal_and_exit(caption_set ? caption : kDefaultCaption, message, owner);
}

void fatal_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fatal_error_v(format, args);
}

void internal_error(const char* source, int line) { fatal_error("%s %d", source, line); }

}  // namespace crw
