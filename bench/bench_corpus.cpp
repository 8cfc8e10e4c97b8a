#include "bench_corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bench {

bool load_corpus(const std::string& folder, std::vector<CorpusFile>& files) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        CorpusFile file{entry.path().filename().string(),
                        Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
        if (!file.bytes.empty()) files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
    if (files.empty()) std::fprintf(stderr, "no corpus files in '%s'\n", folder.c_str());
    return !files.empty();
}

}  // namespace bench
