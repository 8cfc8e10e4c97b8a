// Division of non-negative 64-bit values without the 32-bit runtime's
// general 64-bit division helper, which costs the stub more than this
// routine shared by its few 64-bit divisions (progress, disk space).
#pragma once
#include <cstdint>

namespace crw {

// dividend / divisor, exactly as the operator gives it, for dividend >= 0 and
// divisor >= 1.
int64_t quotient(int64_t dividend, int64_t divisor);

}  // namespace crw
