/*
 * Routes the C heap wrappers and failed `operator new` calls to one fatal error. Guard objects
 * raise a process-wide depth counter, and above zero the wrappers hand the null back instead.
 */
#include "core/memory.h"

#include <cstdlib>
#include <new>

#include "core/fatal.h"
#include "core/format_size.h"

namespace crw {
namespace {
int recovery_depth = 0;

// Uninstalls itself first, so an allocation that fails while the message is being built throws
// instead of re-entering here. The size is not known, hence 0.
void new_handler() {
    std::set_new_handler(nullptr);
    out_of_memory(0);
}
}  // namespace

void out_of_memory(size_t requested) {
    fatal_error("Out Of Memory.  Make sure your hard drive is not full.\nRequested size = %s",
                format_size(static_cast<long long>(requested)).c_str());
}

void* checked_malloc(size_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (!block && recovery_depth == 0) out_of_memory(size);
    return block;
}

void* checked_realloc(void* block, size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(block, size);
    if (!grown && recovery_depth == 0) out_of_memory(size);
    return grown;
}

void checked_free(void* block) { std::free(block); }

void install_out_of_memory_handler() { std::set_new_handler(new_handler); }

OutOfMemoryRecovery::OutOfMemoryRecovery() { ++recovery_depth; }
OutOfMemoryRecovery::~OutOfMemoryRecovery() { --recovery_depth; }

}  // namespace crw
