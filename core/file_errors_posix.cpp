// The system's message texts for error numbers (errno values here).
#include <cerrno>
#include <cstring>

#include "core/file_system.h"

namespace crw {

String system_error_text(uint32_t code) { return String(std::strerror(static_cast<int>(code))); }

String last_system_error_text() { return system_error_text(static_cast<uint32_t>(errno)); }

}  // namespace crw
