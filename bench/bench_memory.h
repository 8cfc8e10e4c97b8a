// Peak memory of one style-5 pack of the whole corpus, against the bound of
// the match finder's records: entry limit × (a position + one record).
#pragma once
#include <string>

#include "bench_corpus.h"

namespace bench {

struct MemoryReport {
    bool packed = false;        // the pack succeeded
    bool measured = false;      // the peak could be reset and read
    double input = 0;           // bytes of the whole corpus
    double output = 0;          // bytes of its packed stream
    double finder_bound = 0;    // entry limit × (4 bytes + one record)
    double finder_used = 0;     // the pack's own peak less the output written
    double peak = 0;            // the pack's own resident peak (over the input)
    int entry_limit = 0;
};

// Packs the files of `folder` as one input at style 5 and measures the
// resident peak (Linux /proc). Run it first, before anything else was
// allocated: freed memory that the pack reused would hide its growth.
MemoryReport measure_style5_memory(const std::string& folder);

}  // namespace bench
