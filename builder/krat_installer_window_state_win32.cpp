// The installer window's state inside the builder: the greeting preview
// draws the stub's installer window, whose painting reads the stub's one
// process-wide state object. The builder links only the window's code, not
// the stub's start-up, so it provides that object's memory here and builds
// the object when the program starts, as the stub does.
#include "stub/stub_state.h"

extern "C" {
alignas(16) unsigned char crx_state_memory[crw::stub::kStateMemorySize];
}

namespace crw::stub {
namespace {

static_assert(sizeof(StubState) <= kStateMemorySize && alignof(StubState) <= 16);

struct StateConstruction {
    StateConstruction() { new (crx_state_memory) StubState(); }
} const state_construction;

}  // namespace
}  // namespace crw::stub
