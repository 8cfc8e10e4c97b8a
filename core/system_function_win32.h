// A function of a system library that a program needs only now and then,
// looked up when it is first called. Every library in a program's import
// table is loaded and initialised when the process starts, used or not;
// shell32 and ole32 (with the libraries they pull in) cost an installation
// that makes no shortcut and browses no folder several milliseconds there.
#pragma once
#include <windows.h>

namespace crw {

// The function `name` of the system library `library` (a file name, loaded
// from the system directory only), loaded if it is not yet; null when either
// is missing. The library stays loaded.
FARPROC system_function(const char* library, const char* name);

// The shell's library, named by more than one part of a program.
inline constexpr char kShellLibrary[] = "shell32.dll";

// The same, as a pointer of the function's type.
template <class Function>
Function system_function_as(const char* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(system_function(library, name)));
}

}  // namespace crw
