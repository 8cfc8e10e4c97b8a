// Checked heap allocation shared by both programs.
//
// Every allocation of the core library goes through these functions. A
// failure ends the program with the out-of-memory fatal error, unless the
// caller has suspended that behaviour with an OutOfMemoryRecovery guard, in
// which case the functions return null and the caller checks.
#pragma once
#include <cstddef>

namespace crw {

// malloc/realloc with the process-wide out-of-memory handling. `size` 0
// returns null without failing.
void* checked_malloc(size_t size);
void* checked_realloc(void* block, size_t size);
void checked_free(void* block);

// Installs the handler that turns a failed `operator new` into the fatal
// out-of-memory error. Called once at start-up by each program.
void install_out_of_memory_handler();

// While an instance lives, checked_malloc/checked_realloc return null on
// failure instead of ending the program (used around the encoder's first
// reservation). Guards nest.
class OutOfMemoryRecovery {
public:
    OutOfMemoryRecovery();
    ~OutOfMemoryRecovery();
    OutOfMemoryRecovery(const OutOfMemoryRecovery&) = delete;
    OutOfMemoryRecovery& operator=(const OutOfMemoryRecovery&) = delete;
};

// The message shown when memory runs out; `requested` is the size asked for.
[[noreturn]] void out_of_memory(size_t requested);

}  // namespace crw
