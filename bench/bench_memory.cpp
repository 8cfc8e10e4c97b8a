/*
 * Measures how much resident memory one style-5 pack adds, by comparing the process's figures from
 * /proc just before and just after it. The corpus is loaded and the level set first, so that
 * neither counts towards the pack. The window chosen for that input size gives the theoretical
 * bound reported beside the measurement.
 */
#include "bench_memory.h"

#include <cstring>
#include <fstream>
#include <string>

#include "codec/encoder.h"
#include "codec/encoder_match_finder.h"
#include "core/memory.h"

namespace bench {
namespace {

// A "Vm...:  123 kB" line of /proc/self/status, in bytes; 0 when absent.
long long status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t field_length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, field_length, field) == 0) return std::stoll(line.substr(field_length + 1)) * 1024;
    return 0;
}

// Resets the peak resident size (VmHWM) to the current one.
bool reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

}  // namespace

MemoryReport measure_style5_memory(const std::string& folder) {
    MemoryReport report;
    Bytes whole;
    if (!load_corpus_whole(folder, whole)) return report;
    report.input = static_cast<double>(whole.size());

    crw::set_compression_level(crw::compression_level_for_style(5));
    const crw::EffectiveWindow window =
        crw::effective_window(static_cast<int32_t>(whole.size()), crw::compression_settings());
    report.entry_limit = window.entry_limit;
    using crw::encoder_internal::MatchFinder;
    // The 4.0 makes the sum and the product floating point, so a large entry limit cannot overflow
    // an integer.
    report.finder_bound = static_cast<double>(window.entry_limit) * (4.0 + MatchFinder::record_bytes());

    const bool reset = reset_peak();
    // The input is already resident here, so subtracting this figure removes it from the peak.
    const long long before = status_bytes("VmRSS:");
    char* data = reinterpret_cast<char*>(whole.data());
    int32_t length = static_cast<int32_t>(whole.size());
    // A failed pack returns with `packed` false, but with the input size, entry limit and bound
    // filled in.
    if (!crw::compress_buffer(&data, &length)) return report;
    const long long peak = reset ? status_bytes("VmHWM:") : 0;
    crw::checked_free(data);
    report.packed = true;
    report.output = length;
    if (reset && peak > 0) {
        report.measured = true;
        // With 100 MB before, a peak of 160 MB and 20 MB of output, the pack's own peak is 60 MB
        // and the finder's share 40 MB.
        report.peak = static_cast<double>(peak - before);
        // Only the written part of the output reservation becomes resident.
        report.finder_used = static_cast<double>(peak - before) - length;
    }
    return report;
}

}  // namespace bench
