#include "framework/progress_clock.h"

#include "core/number_format.h"

namespace crw::framework {

String elapsed_line(uint32_t elapsed_ms) {
    return String::format("Elapsed time: %s", format_elapsed(elapsed_ms).c_str());
}

bool ProgressClock::due(uint32_t now_ms, bool finished) {
    // Tick counts wrap after 49 days; unsigned differences stay right.
    if (first_ || finished || now_ms - last_ms_ >= interval_ms_) {
        first_ = false;
        last_ms_ = now_ms;
        return true;
    }
    return false;
}

int32_t progress_position(int64_t done, int64_t total, int32_t range) {
    if (total <= 0 || done <= 0 || range <= 0) return 0;
    if (done >= total) return range;
    // done < total, so done * range fits when range is small; divide first
    // for totals that would overflow.
    const int64_t position = total > INT64_MAX / range ? done / (total / range) : done * range / total;
    // Unfinished work never shows as complete, however the division rounds.
    return static_cast<int32_t>(position < range ? position : range - 1);
}

}  // namespace crw::framework
