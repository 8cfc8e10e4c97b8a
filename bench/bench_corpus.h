// The benchmark corpus: every regular file of a folder, by name.
#pragma once
#include <string>
#include <vector>

#include "bench_codecs.h"

namespace bench {

struct CorpusFile {
    std::string name;
    Bytes bytes;
};

// False (with a message on standard error) when the folder has no files.
bool load_corpus(const std::string& folder, std::vector<CorpusFile>& files);

// Every file of the folder, by name, one after the other in one buffer that
// is sized once: nothing else is allocated or freed on the way.
bool load_corpus_whole(const std::string& folder, Bytes& whole);

}  // namespace bench
