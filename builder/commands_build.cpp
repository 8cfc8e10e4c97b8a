/*
 * Keeps builds from nesting and loops them on request, using two flags that calls arriving during
 * a build or message pumping can still see.
 */
#include "builder/commands_build.h"

namespace crw::krat {

void BuildController::build_command() {
    // Cleared first, so the loop ends even when build_once returns at once because a build is
    // running.
    repeating_ = false;
    build_once();
}

void BuildController::build_once() {
    if (building_) return;
    if (!host_.product_selected()) {
        host_.report_no_product();
        return;
    }
    building_ = true;
    host_.run_build();
    building_ = false;
}

void BuildController::repeated_build() {
    if (repeating_) return;
    repeating_ = true;
    while (repeating_ && host_.window_open()) {
        build_once();
        host_.pump_messages();
    }
    repeating_ = false;
}

}  // namespace crw::krat
