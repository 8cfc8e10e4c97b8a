/*
 * Loads the regular files directly inside a folder, either as separate named buffers or as one
 * joined buffer. Both ways sort the files, because directory iteration has no specified order and
 * results should be comparable between runs.
 */
#include "bench_corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bench {

namespace {

std::vector<std::filesystem::path> corpus_paths(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // With the error_code overload a missing folder gives an empty iteration instead of an
    // exception, and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

bool load_corpus_whole(const std::string& folder, Bytes& whole) {
    const std::vector<std::filesystem::path> paths = corpus_paths(folder);
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& path : paths) total += std::filesystem::file_size(path, error);
    whole.clear();
    // Reserving the summed sizes keeps the inserts below from reallocating.
    whole.reserve(total);
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        char chunk[1 << 16];
        // A short final read sets the fail state but still delivers bytes: a file of 70000 gives
        // 65536, then 4464 through gcount, then 0, which ends the loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            whole.insert(whole.end(), chunk, chunk + in.gcount());
    }
    return !whole.empty();
}

bool load_corpus(const std::string& folder, std::vector<CorpusFile>& files) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        CorpusFile file{entry.path().filename().string(),
                        Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
        // Empty files are left out.
        if (!file.bytes.empty()) files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
    if (files.empty()) std::fprintf(stderr, "no corpus files in '%s'\n", folder.c_str());
    return !files.empty();
}

}  // namespace bench
