// The pieces of the C++ runtime that the stub needs, small enough for a
// program copied into every archive.
//
// The stub is compiled without exceptions, so nothing can catch what the
// library's own operator new or its std::__throw_* helpers would throw; their
// library versions would only drag in the exception machinery, the string
// classes of the exception types and the name demangler. Here they end the
// program through the fatal-error handler instead, as every other failure in
// the stub does.
//
// Formatting and number reading go to the system's C runtime (msvcrt)
// instead of MinGW's own printf and strtod engines with their floating-point
// conversions, which the C++ headers would otherwise always link in.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/fatal.h"
#include "core/memory.h"

namespace {

constexpr char kSource[] = "CRX-P";

// The installed new handler, in zero-filled memory (the library's own copy
// sits in the data section).
std::new_handler installed_new_handler = nullptr;

// Memory for operator new: the installed new handler gets its chances (it
// ends the program with the out-of-memory message), as the library's
// operator new would do.
void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) crw::out_of_memory(size);
        handler();
    }
}

}  // namespace

std::new_handler std::set_new_handler(std::new_handler handler) noexcept {
    const std::new_handler previous = installed_new_handler;
    installed_new_handler = handler;
    return previous;
}
std::new_handler std::get_new_handler() noexcept { return installed_new_handler; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// A container asked for more than it can hold, or for an element out of its
// range: an internal inconsistency in a program that cannot throw.
namespace std {
void __throw_bad_alloc() { crw::out_of_memory(0); }
void __throw_bad_array_new_length() { crw::out_of_memory(0); }
void __throw_length_error(const char*) { CRW_INTERNAL_ERROR(kSource); }
void __throw_out_of_range(const char*) { CRW_INTERNAL_ERROR(kSource); }
void __throw_out_of_range_fmt(const char*, ...) { CRW_INTERNAL_ERROR(kSource); }
void __throw_logic_error(const char*) { CRW_INTERNAL_ERROR(kSource); }
void __throw_invalid_argument(const char*) { CRW_INTERNAL_ERROR(kSource); }
void __throw_bad_function_call() { CRW_INTERNAL_ERROR(kSource); }
}  // namespace std

// The C99 contract that the library's formatting relies on, as far as the
// stub uses it: at most `size` bytes written, always terminated, and a result
// of `size` or more when the text was cut. msvcrt's _vsnprintf returns -1 and
// leaves no terminator when the text does not fit. (The length of a cut text
// is not measured: every formatting buffer of the stub has a fixed size and
// cuts the text, and msvcrt's _vscprintf, which would measure it, comes with
// MinGW's copy of it for the systems that lack it. With no room at all, the
// result is 1.)
extern "C" int __cdecl __mingw_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    if (size == 0) return 1;
    const int written = _vsnprintf(buffer, size, format, args);
    if (written >= 0 && static_cast<size_t>(written) < size) return written;
    buffer[size - 1] = 0;
    return static_cast<int>(size);
}

// Reading a number: msvcrt's strtod in place of MinGW's own, which links in
// a second floating-point conversion engine (hexadecimal forms included).
// (The headers turn every call of strtod into one of MinGW's, so msvcrt's is
// named by its link symbol.)
#define CRX_LINK_NAME_TEXT(prefix, name) #prefix #name
#define CRX_LINK_NAME(prefix, name) CRX_LINK_NAME_TEXT(prefix, name)
extern "C" double __cdecl msvcrt_strtod(const char* text, char** end)
    __asm__(CRX_LINK_NAME(__USER_LABEL_PREFIX__, strtod));
extern "C" double __cdecl __mingw_strtod(const char* text, char** end) { return msvcrt_strtod(text, end); }

// Function-local statics register their destructors here. The stub always
// leaves through ExitProcess, which runs none of them, so there is nothing to
// remember (the C runtime's own table is not linked).
extern "C" int __cdecl atexit(void (__cdecl*)(void)) { return 0; }

// Constructors of objects at namespace scope, listed by the linker between a
// -1 and a 0 entry; the C runtime's start-up code would call them last to
// first.
extern "C" void (*__CTOR_LIST__[])();

// The program's entry point, in place of the C runtime's start-up code: the
// stub uses no thread-local data and always leaves through ExitProcess, so
// all that is left to do is to run the constructors and hand WinMain the
// command tail (the command line after the program's name and the blanks
// that follow it) and the start-up window state.
extern "C" void crx_start() {
    int constructors = 0;
    while (__CTOR_LIST__[constructors + 1]) ++constructors;
    for (int i = constructors; i >= 1; --i) __CTOR_LIST__[i]();

    const char* tail = GetCommandLineA();
    bool quoted = false;
    while (*tail && (quoted || static_cast<unsigned char>(*tail) > ' ')) {
        if (*tail == '"') quoted = !quoted;
        ++tail;
    }
    while (*tail && static_cast<unsigned char>(*tail) <= ' ') ++tail;
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : SW_SHOWDEFAULT;
    ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(tail), show)));
}
