// The timing of the framework's progress windows: the elapsed-time text and
// the rule for when a window repaints, so that a long operation on the GUI
// thread stays responsive without spending its time on painting.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::framework {

// "Elapsed time: %s" with the duration text of the elapsed milliseconds.
String elapsed_line(uint32_t elapsed_ms);

// Decides when a progress window should show a new state: at most every
// `interval_ms`, and always when the fraction reached its end.
class ProgressClock {
public:
    explicit ProgressClock(uint32_t start_ms, uint32_t interval_ms = kDefaultIntervalMs)
        : start_ms_(start_ms), last_ms_(start_ms), interval_ms_(interval_ms) {}

    static constexpr uint32_t kDefaultIntervalMs = 100;

    // True when the window should repaint at `now_ms`; remembers the time.
    bool due(uint32_t now_ms, bool finished = false);
    uint32_t elapsed(uint32_t now_ms) const { return now_ms - start_ms_; }

private:
    uint32_t start_ms_;
    uint32_t last_ms_;
    uint32_t interval_ms_;
    bool first_ = true;
};

// A fraction done/total as a position of 0..range; 0 for an empty total,
// `range` once done reaches total.
int32_t progress_position(int64_t done, int64_t total, int32_t range);

}  // namespace crw::framework
