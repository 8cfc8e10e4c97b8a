// Human-readable byte counts: "%d bytes", then KB, MB, GB, TB with two decimals.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

String format_size(int64_t bytes);

}  // namespace crw
