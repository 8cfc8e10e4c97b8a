// The Build archive command's guard and the repeated build: a build never
// starts while one runs, and the repeated build loops until the Build
// command is chosen or the window goes away.
#pragma once

namespace crw::krat {

// What the controller needs from the window.
class BuildHost {
public:
    virtual ~BuildHost() = default;
    virtual bool product_selected() = 0;
    // Error "You must select a product before you can build an archive for
    // it." with the focus on the product list.
    virtual void report_no_product() = 0;
    // Busy cursor, the build itself with its progress windows, cursor back.
    virtual void run_build() = 0;
    // Lets the window process its pending messages.
    virtual void pump_messages() = 0;
    // False once the window is closing.
    virtual bool window_open() = 0;
};

class BuildController {
public:
    explicit BuildController(BuildHost& host) : host_(host) {}

    // The Build command from any source: ends a repeated build after this
    // build, then builds.
    void build_command();
    // Shift+Ctrl+Alt+F10: builds again and again, letting the window work
    // between builds, until the Build command clears the flag.
    void repeated_build();

    bool building() const { return building_; }
    bool repeating() const { return repeating_; }
    // Ends a repeated build (the window is closing).
    void stop_repeating() { repeating_ = false; }

private:
    void build_once();

    BuildHost& host_;
    bool building_ = false;
    bool repeating_ = false;
};

}  // namespace crw::krat
