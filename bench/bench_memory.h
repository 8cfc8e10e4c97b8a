// Peak memory of one style-5 pack of the whole corpus, against the bound of
// input + output + the match finder's entry limit of positions and records.
#pragma once
#include <vector>

#include "bench_corpus.h"

namespace bench {

void report_style5_memory(const std::vector<CorpusFile>& files);

}  // namespace bench
