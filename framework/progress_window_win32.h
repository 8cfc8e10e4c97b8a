// The framework's progress window: a caption, a text, a bar for the fraction
// done, the elapsed time and a Cancel button. A long operation on the GUI
// thread calls update() between its steps; update() repaints, lets the
// windows process their messages and reports whether the user asked to
// cancel. At most one is open at a time.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/string.h"
#include "framework/progress_clock.h"

namespace crw::framework {

class ProgressWindow {
public:
    ProgressWindow() = default;
    ~ProgressWindow() { close(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Opens the window over `owner` (disabled meanwhile). False when another
    // progress window is open or the window cannot be created.
    bool open(HWND owner, const String& caption, const String& text);
    bool is_open() const { return window_ != nullptr; }
    HWND handle() const { return window_; }

    // Shows the fraction done (0..1), processes waiting messages and returns
    // true when the user asked to cancel.
    bool update(double fraction);
    void set_text(const String& text);
    bool cancel_requested() const { return cancel_; }
    void clear_cancel() { cancel_ = false; }
    // Closes the window; the milliseconds it was open (0 when not open).
    uint32_t close();

    // The open progress window, if any.
    static ProgressWindow* current();

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    void show_elapsed(uint32_t now);

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    bool owner_was_enabled_ = false;
    bool cancel_ = false;
    uint32_t opened_ms_ = 0;
    ProgressClock clock_{0};
    int32_t last_position_ = -1;
};

// Control identifiers inside the window (for tests that read it).
inline constexpr int kProgressTextId = 10;
inline constexpr int kProgressBarId = 11;
inline constexpr int kProgressElapsedId = 12;
inline constexpr int32_t kProgressRange = 1000;

}  // namespace crw::framework
