// Uninstall.DAT from any source: the reader stays in its buffer, ends, and
// gives nothing longer than what it read.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/uninstall_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 20) return 0;
    crw::stub::UninstallData parsed = crw::stub::parse_uninstall_data(data, static_cast<int64_t>(size));
    if (parsed.texts.size() != crw::stub::kMaxUninstallTextNumber + 1) std::abort();
    // Every entry is a line of the input: together they are no longer than
    // the input, their line ends included (the last line may have none).
    int64_t total = 0;
    for (const crw::stub::UninstallEntry& entry : parsed.entries) total += entry.path.length();
    if (total + parsed.entries.size() - 1 > static_cast<int64_t>(size) && !parsed.entries.empty())
        std::abort();
    for (const crw::String& text : parsed.texts)
        if (text.length() > static_cast<int64_t>(size)) std::abort();
    return 0;
}
