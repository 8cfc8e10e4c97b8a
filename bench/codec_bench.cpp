// The benchmark's one table, all measured in this one run so that every
// ratio compares figures taken under the same conditions:
//  - over the whole corpus, the packed size and the packing and unpacking
//    speed of our packed stream at styles 1-5 beside zlib, LZ4, zstd and
//    memcpy, with ratios to zlib -6, LZ4 and memcpy;
//  - the memory of a style-5 pack of the whole corpus as one input: what
//    the match finder took against the bound of its records, and the peak;
//  - the stub's size beside the stubs of Debian's nsis package.
//
//   crw_codec_bench CORPUS_FOLDER [--stub=CRX-P.EXE] [--peer-stubs=FOLDER]
//                   [--files] [CODEC_NAME_PREFIX...]
//
// --files adds a section per corpus file. Speeds are the best of several
// runs in CPU time of this thread, which other work on a busy machine
// disturbs less than the clock; 1 MB = 10^6 bytes of the original data.
// Freed memory stays with the process, so that decoders returning a fresh
// buffer (ours) are not timed on the kernel clearing new pages, as the peers
// write into a buffer used before. Not a test: nothing here passes or fails.
#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_codecs.h"
#include "bench_corpus.h"
#include "bench_memory.h"
#include "bench_stub_size.h"
#include "bench_table.h"

namespace {

using namespace bench;

constexpr double kMB = 1e6;

double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Result {
    double original = 0;         // bytes
    double packed = 0;           // bytes
    double compress_seconds = 0;
    double decompress_seconds = 0;
    bool round_trip = true;

    void add(const Result& r) {
        original += r.original;
        packed += r.packed;
        compress_seconds += r.compress_seconds;
        decompress_seconds += r.decompress_seconds;
        round_trip = round_trip && r.round_trip;
    }
    double pack_speed() const { return compress_seconds > 0 ? original / kMB / compress_seconds : 0; }
    double unpack_speed() const { return decompress_seconds > 0 ? original / kMB / decompress_seconds : 0; }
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

// Enough for three runs of the slowest pack of one corpus file (style 5).
constexpr double kPackBudgetSeconds = 10.0;

Result measure(const Codec& codec, const Bytes& input) {
    Result r;
    r.original = static_cast<double>(input.size());
    Bytes packed;
    bool ok = true;
    // Three packing runs of every file, for the slow ones too: with one run,
    // a moment of a busy host's traffic weighs on a whole file's figure.
    r.compress_seconds = best_time([&] { ok = codec.compress(input, packed) && ok; }, kPackBudgetSeconds, 3);
    r.packed = static_cast<double>(packed.size());
    Bytes out(input.size());
    r.round_trip = ok && codec.decompress(packed, out, true) && out == input;
    r.decompress_seconds = best_time([&] { codec.decompress(packed, out, false); }, 0.3, 10);
    return r;
}

bool selected(const std::string& name, const std::vector<std::string>& prefixes) {
    if (prefixes.empty()) return true;
    for (const auto& p : prefixes)
        if (name.compare(0, p.size(), p) == 0) return true;
    return false;
}

// One row per codec, with ratios to the reference codecs when they ran.
void add_codec_rows(Table& table, const std::vector<Codec>& codecs, const std::vector<Result>& results) {
    auto find = [&](const char* name) -> const Result* {
        for (size_t i = 0; i < codecs.size(); ++i)
            if (codecs[i].name == name) return &results[i];
        return nullptr;
    };
    const Result* zlib6 = find("zlib -6");
    const Result* lz4 = find("lz4");
    const Result* memcpy = find("memcpy");
    auto ratio = [](double ours, const Result* peer, double (Result::*speed)() const) {
        const double theirs = peer ? (peer->*speed)() : 0;
        return number(theirs > 0 ? ours / theirs : 0, 2, theirs > 0);
    };
    for (size_t i = 0; i < codecs.size(); ++i) {
        const Result& r = results[i];
        table.row({codecs[i].name + (r.round_trip ? "" : " (ROUND TRIP FAILED)"), number(r.packed / kMB, 3),
                   number(r.original > 0 ? r.packed / r.original : 0, 3), "input", number(r.pack_speed(), 1),
                   number(r.unpack_speed(), 1), ratio(r.pack_speed(), zlib6, &Result::pack_speed),
                   ratio(r.unpack_speed(), lz4, &Result::unpack_speed),
                   ratio(r.unpack_speed(), memcpy, &Result::unpack_speed)});
    }
}

void add_memory_rows(Table& table, const MemoryReport& m) {
    table.section("style-5 pack of the whole corpus as one input (" + number(m.input / kMB, 3) + " MB)");
    if (!m.packed) {
        table.section("the style-5 pack failed");
        return;
    }
    const std::string bound = "bound " + number(m.finder_bound / kMB, 3) + " MB";
    table.row({"match finder", number(m.finder_used / kMB, 3, m.measured),
               number(m.finder_bound > 0 ? m.finder_used / m.finder_bound : 0, 2, m.measured), bound});
    table.row({"the pack's peak", number(m.peak / kMB, 3, m.measured), number(m.peak / m.input, 2, m.measured),
               "input"});
    if (!m.measured) table.section("peak not available: cannot reset /proc/self/clear_refs");
}

void add_stub_rows(Table& table, const StubSizes& stubs, const std::string& stub_path) {
    table.section("stub carried by every archive");
    const bool ours = stubs.ours > 0;
    const std::string beside = "CRX-P.EXE";
    if (ours)
        table.row({"CRX-P.EXE (ours, 32-bit)", number(stubs.ours / kMB, 4), number(1.0, 2), beside});
    else
        table.section("CRX-P.EXE not found" + (stub_path.empty() ? std::string() : " at " + stub_path) +
                      " (build win32 first)");
    for (const auto& [name, size] : stubs.peers)
        table.row({"nsis " + name, number(size / kMB, 4),
                   number(ours ? static_cast<double>(size) / stubs.ours : 0, 2, ours), beside});
    if (stubs.peers.empty()) table.section("no nsis stubs found (Debian package nsis)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: crw_codec_bench CORPUS_FOLDER [--stub=CRX-P.EXE] [--peer-stubs=FOLDER] [--files] "
                     "[CODEC_NAME_PREFIX...]\n");
        return 1;
    }
    std::vector<std::string> prefixes;
    std::string stub, peer_stubs;
    bool per_file = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--stub=", 0) == 0) stub = arg.substr(7);
        else if (arg.rfind("--peer-stubs=", 0) == 0) peer_stubs = arg.substr(13);
        else if (arg == "--files") per_file = true;
        else prefixes.push_back(arg);
    }
    // First, before anything else is allocated and freed, with the
    // allocator's defaults: freed memory reused by the pack would hide its
    // growth.
    const bool memory_report = selected("crw style 5", prefixes);
    MemoryReport memory;
    if (memory_report) memory = measure_style5_memory(argv[1]);

    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<CorpusFile> files;
    if (!load_corpus(argv[1], files)) return 1;

    std::vector<Codec> codecs;
    for (auto& c : all_codecs())
        if (selected(c.name, prefixes)) codecs.push_back(std::move(c));

    Table table({"what", "MB", "ratio", "beside", "pack MB/s", "unpack MB/s", "pack / zlib -6", "unpack / lz4",
                 "unpack / memcpy"});
    std::vector<Result> totals(codecs.size());
    double total_bytes = 0;
    for (const auto& file : files) {
        total_bytes += static_cast<double>(file.bytes.size());
        std::vector<Result> results;
        for (const auto& codec : codecs) results.push_back(measure(codec, file.bytes));
        for (size_t i = 0; i < codecs.size(); ++i) totals[i].add(results[i]);
        if (per_file) {
            table.section(file.name + " (" + number(static_cast<double>(file.bytes.size()) / kMB, 3) + " MB)");
            add_codec_rows(table, codecs, results);
        }
        std::fprintf(stderr, "measured %s\n", file.name.c_str());
    }

    std::printf("Benchmark, one run: 1 MB = 10^6 bytes; speeds in MB of original data per second of this\n"
                "thread's CPU time, best of several runs; ratio = this row's MB / the figure named under\n"
                "\"beside\"; the last three columns divide this row's speed by the named codec's.\n");
    std::printf("corpus: %s, %zu files, %s MB\n\n", argv[1], files.size(), number(total_bytes / kMB, 3).c_str());
    table.section("whole corpus: the files' sizes and times added up");
    add_codec_rows(table, codecs, totals);
    if (memory_report) add_memory_rows(table, memory);
    if (!stub.empty() || !peer_stubs.empty()) add_stub_rows(table, read_stub_sizes(stub, peer_stubs), stub);
    table.print();
    return 0;
}
