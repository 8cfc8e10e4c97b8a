// The process-wide fatal-error handler.
//
// A fatal error means corruption or an internal inconsistency: the message is
// formatted (at most 1,023 characters), the registered hooks run, the message
// is shown (a message box on Windows, standard error on the native build) and
// the process ends with exit code 1.
//
// A fatal error raised while another one is being handled is not shown; a
// FatalErrorException carrying its text is thrown instead. Tests and fuzz
// targets can ask for that behaviour for every fatal error (FatalMode::Throw).
#pragma once
#include <cstdarg>
#include <exception>

namespace crw {

class FatalErrorException : public std::exception {
public:
    explicit FatalErrorException(const char* text);
    const char* what() const noexcept override { return text_; }

private:
    char text_[1024];
};

enum class FatalMode {
    Show,   // show the message and end the process (the programs)
    Throw,  // throw FatalErrorException (tests, fuzz targets, tools that recover)
};

using FatalHook = void (*)();

// Caption of the message box: the builder uses "FATAL ERROR - " + its title,
// the stub "FATAL ERROR".
void set_fatal_caption(const char* caption);
void set_fatal_mode(FatalMode mode);
FatalMode fatal_mode();
// Hooks run in the order added, before the message is shown; at most 100.
void add_fatal_hook(FatalHook hook);
// The window that owns the message box (an HWND on Windows); null for none.
void set_fatal_owner(void* window);

#if defined(__GNUC__)
#define CRW_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define CRW_PRINTF(fmt, args)
#endif

[[noreturn]] void fatal_error(const char* format, ...) CRW_PRINTF(1, 2);
[[noreturn]] void fatal_error_v(const char* format, va_list args);

// Internal consistency failure: "%s %d" with the source name and line.
[[noreturn]] void internal_error(const char* source, int line);

// Shows an already formatted fatal message and ends the process. Provided by
// the platform backend (fatal_win32.cpp or fatal_posix.cpp).
[[noreturn]] void show_fatal_and_exit(const char* caption, const char* text, void* owner);
// Ends the process at once with `code`, running no exit handlers (the
// backend's own call, so that the stub imports no second exit function).
[[noreturn]] void exit_at_once(int code);

}  // namespace crw

#define CRW_INTERNAL_ERROR(source) ::crw::internal_error(source, __LINE__)
