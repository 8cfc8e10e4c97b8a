// The text of the build summary, from the sizes and times of one build.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::builder {

struct SummaryFacts {
    bool success = true;           // false once a write was skipped
    bool packed = false;           // flag 0x20
    int64_t stub_length = 0;
    int64_t payload_length = 0;    // as stored
    int64_t settings_length = 0;   // as stored
    int64_t uncompressed = 0;      // U: payload before packing + raw settings block
    int64_t build_ms = 0;          // (gathering end - start) + (end - packing start)
    int64_t packing_ms = 0;
    int32_t file_count = 0;        // records + licence + read-me
    int64_t media_size = 0;
    int32_t files_written = 0;
};

// The summary text, line by line as the build shows it. A rate over a time
// of 0 milliseconds is taken over 1 millisecond; an average over no files is 0.
String build_summary_text(const SummaryFacts& facts);

// "1,234 bytes (1.21 KB)": grouped number and size text.
String byte_count_text(int64_t bytes);

}  // namespace crw::builder
