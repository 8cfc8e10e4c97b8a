// The sample company and product that the builder creates at start-up when
// "Sample Company" is missing, and the company for ownerless archives.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

inline constexpr const char kNoneCompany[] = "None";
inline constexpr const char kSampleCompany[] = "Sample Company";
inline constexpr const char kSampleProduct[] = "Sample Product";

// The two sample rows File0 and File1.
inline constexpr const char kSampleRowHelp[] = "\"KRAT.HLP\"0~0\"\"";
inline constexpr const char kSampleRowProgram[] = "\"KRAT-M.EXE\"0~3\"Shortcut to KRAT.EXE\"";

// The five demonstration batches, in the order BatchI1, BatchI2, BatchI3,
// BatchU1, BatchU2.
inline constexpr int32_t kSampleBatchCount = 5;
// The value name of a demonstration batch (0 to 4).
const char* sample_batch_value(int32_t index);
// The batch's text: its title line, one echo line per batch variable, and
// "pause" without a final line feed.
String sample_batch_text(int32_t index);

}  // namespace crw
