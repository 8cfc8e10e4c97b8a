// AUTOEXEC.BAT is any text the machine holds: adding the PATH line must make
// the text hold it once more at most, and removing must then find a line.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/autoexec_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 16) return 0;
    const crw::String line = crw::stub::path_line("C:\\PROGRA~1\\DEMO");
    crw::String text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    crw::String added = text;
    added += crw::stub::path_line_addition(text, line);
    if (added.find(line) == crw::String::kNotFound) std::abort();
    if (!crw::stub::path_line_addition(added, line).empty()) std::abort();
    const int32_t length = added.length();
    if (!crw::stub::remove_path_line(added, line)) std::abort();
    if (added.length() != length - line.length()) std::abort();
    crw::String removed = text;
    const int32_t original = removed.length();
    if (crw::stub::remove_path_line(removed, line) && removed.length() >= original) std::abort();
    return 0;
}
