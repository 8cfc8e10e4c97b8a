// The codec benchmark: for each corpus file and in total, the packed size,
// compress and decompress speed of our packed stream at styles 1-5 next to
// zlib, LZ4, zstd and memcpy, all measured in this one run; first the peak
// memory of a style-5 pack of the whole corpus; last the stub's size beside
// a peer installer's stubs.
//
//   crw_codec_bench CORPUS_FOLDER [--stub=CRX-P.EXE] [--peer-stubs=FOLDER]
//                   [CODEC_NAME_PREFIX...]
//
// Speeds are the best of several runs in CPU time of this thread, which
// other work on a busy machine disturbs less than the clock (MB = 2^20 bytes
// of the original size). Freed memory stays with the process, so that
// decoders returning a fresh buffer (ours) are not timed on the kernel
// clearing new pages, as the peers write into a buffer used before. Not a
// test: nothing here passes or fails.
#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_codecs.h"
#include "bench_corpus.h"
#include "bench_memory.h"
#include "bench_stub_size.h"

namespace {

using namespace bench;

double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Result {
    double packed = 0;           // bytes
    double compress_seconds = 0;
    double decompress_seconds = 0;
    bool round_trip = true;
};

// Best time of `run` over repeats that stop after about `budget` seconds.
template <class Run>
double best_time(Run run, double budget, int max_runs) {
    double best = 1e30, spent = 0;
    for (int i = 0; i < max_runs && (i == 0 || spent < budget); ++i) {
        const double start = cpu_seconds();
        run();
        const double t = cpu_seconds() - start;
        spent += t;
        if (t < best) best = t;
    }
    return best;
}

Result measure(const Codec& codec, const Bytes& input) {
    Result r;
    Bytes packed;
    bool ok = true;
    r.compress_seconds = best_time([&] { ok = codec.compress(input, packed) && ok; }, 0.5, 3);
    r.packed = static_cast<double>(packed.size());
    Bytes out(input.size());
    r.round_trip = ok && codec.decompress(packed, out, true) && out == input;
    r.decompress_seconds = best_time([&] { codec.decompress(packed, out, false); }, 0.3, 10);
    return r;
}

double mb_per_s(double bytes, double seconds) { return seconds > 0 ? bytes / 1048576.0 / seconds : 0; }

void print_header(const std::string& title, double bytes) {
    std::printf("\n%s (%.2f MB)\n", title.c_str(), bytes / 1048576.0);
    std::printf("  %-12s %9s %8s %14s %16s\n", "codec", "packed %", "ratio", "compress MB/s", "decompress MB/s");
}

void print_row(const std::string& name, double original, const Result& r) {
    std::printf("  %-12s %9.2f %8.3f %14.1f %16.1f%s\n", name.c_str(), 100.0 * r.packed / original,
                r.packed > 0 ? original / r.packed : 0.0, mb_per_s(original, r.compress_seconds),
                mb_per_s(original, r.decompress_seconds), r.round_trip ? "" : "  ROUND TRIP FAILED");
}

bool selected(const std::string& name, const std::vector<std::string>& prefixes) {
    if (prefixes.empty()) return true;
    for (const auto& p : prefixes)
        if (name.compare(0, p.size(), p) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: crw_codec_bench CORPUS_FOLDER [--stub=CRX-P.EXE] [--peer-stubs=FOLDER] "
                     "[CODEC_NAME_PREFIX...]\n");
        return 1;
    }
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<CorpusFile> files;
    if (!load_corpus(argv[1], files)) return 1;
    std::vector<std::string> prefixes;
    std::string stub, peer_stubs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--stub=", 0) == 0) stub = arg.substr(7);
        else if (arg.rfind("--peer-stubs=", 0) == 0) peer_stubs = arg.substr(13);
        else prefixes.push_back(arg);
    }
    // First, while freed memory cannot yet hide the pack's own growth.
    const bool memory_report = selected("crw style 5", prefixes);
    if (memory_report) report_style5_memory(files);

    std::vector<Codec> codecs;
    for (auto& c : all_codecs())
        if (selected(c.name, prefixes)) codecs.push_back(std::move(c));

    std::vector<Result> totals(codecs.size());
    double total_bytes = 0;
    for (const auto& file : files) {
        const double original = static_cast<double>(file.bytes.size());
        total_bytes += original;
        print_header(file.name, original);
        for (size_t i = 0; i < codecs.size(); ++i) {
            const Result r = measure(codecs[i], file.bytes);
            print_row(codecs[i].name, original, r);
            totals[i].packed += r.packed;
            totals[i].compress_seconds += r.compress_seconds;
            totals[i].decompress_seconds += r.decompress_seconds;
            totals[i].round_trip = totals[i].round_trip && r.round_trip;
        }
        std::fflush(stdout);
    }
    print_header("TOTAL, " + std::to_string(files.size()) + " files", total_bytes);
    for (size_t i = 0; i < codecs.size(); ++i) print_row(codecs[i].name, total_bytes, totals[i]);
    if (!stub.empty() || !peer_stubs.empty()) report_stub_sizes(stub, peer_stubs);
    return 0;
}
