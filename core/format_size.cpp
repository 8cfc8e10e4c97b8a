/*
 * Turns a byte count into text in the largest 1024-based unit it reaches: 1023 stays "1023 bytes"
 * and 1536 gives "1.50 KB".
 */
#include "core/format_size.h"


namespace crw {

String format_size(int64_t bytes) {
    constexpr int64_t kKilo = 1024;
    constexpr int64_t kMega = kKilo * 1024;
    constexpr int64_t kGiga = kMega * 1024;
    constexpr int64_t kTera = kGiga * 1024;
    const double value = static_cast<double>(bytes);
    // Negative counts also end here, being below 1024.
    if (bytes < kKilo) return String::format("%" CRW_PRId64 " bytes", static_cast<int64_t>(bytes));
    if (bytes < kMega) return String::format("%.2f KB", value / kKilo);
    if (bytes < kGiga) return String::format("%.2f MB", value / kMega);
    if (bytes < kTera) return String::format("%.2f GB", value / kGiga);
    return String::format("%.2f TB", value / kTera);
}

}  // namespace crw
