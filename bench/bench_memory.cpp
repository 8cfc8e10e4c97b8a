#include "bench_memory.h"

#include <cstdio>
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

double mb(long long bytes) { return bytes / 1048576.0; }

}  // namespace

void report_style5_memory(const std::vector<CorpusFile>& files) {
    size_t total = 0;
    for (const auto& f : files) total += f.bytes.size();
    Bytes whole;
    whole.reserve(total);
    for (const auto& f : files) whole.insert(whole.end(), f.bytes.begin(), f.bytes.end());

    const double level = crw::compression_level_for_style(5);
    crw::set_compression_level(level);
    const crw::EffectiveWindow window =
        crw::effective_window(static_cast<int32_t>(whole.size()), crw::compression_settings());

    const bool reset = reset_peak();
    const long long before = status_bytes("VmRSS:");
    char* data = reinterpret_cast<char*>(whole.data());
    int32_t length = static_cast<int32_t>(whole.size());
    if (!crw::compress_buffer(&data, &length)) {
        std::printf("style-5 pack of the whole corpus failed\n");
        return;
    }
    const long long peak = reset ? status_bytes("VmHWM:") : 0;
    crw::checked_free(data);

    using crw::encoder_internal::MatchFinder;
    const long long positions = static_cast<long long>(window.entry_limit) * 4;
    const long long records = static_cast<long long>(window.entry_limit) * static_cast<long long>(MatchFinder::record_bytes());
    const long long reserve = static_cast<long long>(whole.size()) + 200;
    const long long bound = static_cast<long long>(whole.size()) + reserve + positions + records;

    std::printf("\nPeak memory, style 5, whole corpus as one input (%.2f MB -> %.2f MB):\n", mb(whole.size()), mb(length));
    std::printf("  entry limit %d positions: %.2f MB of positions + %.2f MB of records (%zu bytes each)\n",
                window.entry_limit, mb(positions), mb(records), MatchFinder::record_bytes());
    std::printf("  bound = input %.2f + output reserve %.2f + positions %.2f + records %.2f = %.2f MB\n",
                mb(whole.size()), mb(reserve), mb(positions), mb(records), mb(bound));
    if (reset) {
        // Only the written part of the output reserve becomes resident.
        std::printf("  measured: resident before %.2f MB (input included), peak %.2f MB; "
                    "pack's own peak %.2f MB against %.2f MB (output reserve + match finder bound)\n",
                    mb(before), mb(peak), mb(peak - before), mb(reserve + positions + records));
        std::printf("  of the pack's own peak, %.2f MB is output written; the match finder took about "
                    "%.2f MB against its bound of %.2f MB\n",
                    mb(length), mb(peak - before - length), mb(positions + records));
    } else {
        std::printf("  measured: peak not available (cannot reset /proc/self/clear_refs)\n");
    }
}

}  // namespace bench
