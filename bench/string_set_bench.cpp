// Times saving and loading a string set of ten languages (every catalogue
// entry translated in each) on the native file layer, the work a build and
// the string editor do each time they touch a string set.
//
//   crw_string_set_bench [folder]     (default: the system's temporary folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/fatal.h"
#include "strings/catalogue.h"
#include "strings/string_set.h"

namespace {

constexpr int kLanguages = 10;
// An odd count has a true middle: after sorting 25 times, index 25 / 2 = 12 has twelve values on
// either side.
constexpr int kRuns = 25;

struct Timing {
    double median_ms;
    double min_ms;
};

// No warm-up run is dropped, so a slow first run counts as a sample. The median barely moves for
// such an outlier, and the minimum shows the least disturbed run.
template <class Work>
Timing time_runs(Work work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.front()};
}

// The second loop indexes the translations by language number, 0 to 9, so the languages are added
// first. The "[3] " style of prefix makes the same entry differ between languages.
void fill_translations(crw::StringCatalogue& catalogue) {
    for (int l = 0; l < kLanguages; ++l)
        catalogue.add_language(crw::String::format("Language %d", l));
    for (int32_t i = 0; i < catalogue.entry_count(); ++i) {
        crw::InterfaceString& entry = catalogue.entry(i);
        for (int l = 0; l < kLanguages; ++l)
            entry.translations[l] = crw::String::format("[%d] ", l) + entry.default_text;
    }
}

}  // namespace

int main(int argc, char** argv) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const crw::String path((folder / "crw_string_set_bench.str").string().c_str());

    crw::StringCatalogue saved;
    crw::add_default_strings(saved);
    fill_translations(saved);

    bool ok = true;
    // The call stands to the left of &&, so every run does its full work even after a failure, and
    // one failure keeps ok false to the end.
    const Timing save = time_runs([&] { ok = crw::save_string_set(saved, path) && ok; });
    crw::StringCatalogue loaded;
    crw::add_default_strings(loaded);
    // All 25 loads go into the same catalogue, so the language count checked below also shows that
    // repeated loads do not pile up languages.
    const Timing load = time_runs([&] { ok = crw::load_string_set(loaded, path) && ok; });
    const auto bytes = std::filesystem::file_size(path.c_str());
    std::filesystem::remove(path.c_str());
    if (!ok || loaded.language_count() != kLanguages) {
        std::fprintf(stderr, "string set bench: save or load failed\n");
        return 1;
    }

    std::printf("String set of %d languages x %d entries, %llu bytes, %d runs each\n", kLanguages,
                static_cast<int>(saved.entry_count()), static_cast<unsigned long long>(bytes), kRuns);
    std::printf("%-10s %12s %12s\n", "operation", "median ms", "min ms");
    std::printf("%-10s %12.3f %12.3f\n", "save", save.median_ms, save.min_ms);
    std::printf("%-10s %12.3f %12.3f\n", "load", load.median_ms, load.min_ms);
    return 0;
}
