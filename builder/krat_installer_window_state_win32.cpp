// The installer window's state inside the builder: the greeting preview
// draws the stub's installer window, whose painting reads the stub's one
// process-wide state object. The builder links only the window's code, not
// the stub's start-up, so it provides that object here.
#include "stub/stub_state.h"

namespace crw::stub {

StubState& stub_state() {
    static StubState state;
    return state;
}

}  // namespace crw::stub
