#include "core/system_function_win32.h"

namespace crw {

FARPROC system_function(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace crw
