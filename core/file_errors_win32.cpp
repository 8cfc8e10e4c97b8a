// The system's message texts for error numbers (FormatMessage wrapper).
#include <windows.h>

#include "core/file_system.h"

namespace crw {

// Asks Windows for an error number's message and falls back to showing the number when there is
// none; the last-error variant must run before another API call replaces the thread's code.
String system_error_text(uint32_t code) {
    char buffer[1024];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  code, 0, buffer, sizeof buffer, nullptr);
    if (length == 0) return String::format("System error %u", static_cast<unsigned>(code));
    String text(buffer, static_cast<int32_t>(length));
    text.trim(TrimSide::Right);
    return text;
}

String last_system_error_text() { return system_error_text(GetLastError()); }

}  // namespace crw
