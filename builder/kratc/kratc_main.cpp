// kratc: the console builder. Builds one product with the same pipeline as
// KRAT.EXE, answering its questions from the command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "builder/build_pipeline.h"
#include "builder/kratc/console_ui.h"
#include "builder/kratc/kratc_options.h"
#include "builder/kratc/product_source.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "strings/catalogue.h"

namespace {

using namespace crw;
using namespace crw::kratc;

constexpr const char kSourceDateEpoch[] = "SOURCE_DATE_EPOCH";

// The build time from SOURCE_DATE_EPOCH (UTC), when it is set and valid.
bool source_date(DateTime& value, bool& invalid) {
    // False has two meanings, told apart by this flag: unset or empty text leaves it false and the
    // build goes on without a fixed time, while unusable text sets it and run stops with a usage
    // error.
    invalid = false;
    const char* text = std::getenv(kSourceDateEpoch);
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(text, &end, 10);
    // A character left at end refuses text such as "12x", and errno refuses numbers too large for
    // long long.
    if (*end || errno || seconds < 0 || seconds > 253402300799LL) {
        invalid = true;
        return false;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
#ifdef _WIN32
    if (gmtime_s(&parts, &t) != 0) return invalid = true, false;
#else
    if (!gmtime_r(&t, &parts)) return invalid = true, false;
#endif
    // The tm structure counts years from 1900 and months from 0, so 70 and 0 become 1970 and 1.
    value = DateTime::date_time(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                                parts.tm_sec);
    // tm_wday is 0 for Sunday, stored here as 1. Second 0 was a Thursday: 4 becomes 5.
    value.day_of_week = parts.tm_wday + 1;
    return true;
}

int exit_code_of(builder::BuildOutcome outcome) {
    switch (outcome) {
        case builder::BuildOutcome::Built: return kExitBuilt;
        case builder::BuildOutcome::BuiltWithSkips: return kExitBuiltWithSkips;
        case builder::BuildOutcome::Refused:
        case builder::BuildOutcome::Cancelled: return kExitRefused;
        case builder::BuildOutcome::OutputFailed: return kExitInputOutput;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new outcome lacks a case.
    return kExitRefused;
}

int run(int argc, char** argv) {
    const bool native = native_product_source();
    KratcOptions options;
    String error;
    if (!parse_kratc_options(argc, argv, native, options, error)) {
        std::fprintf(stderr, "kratc: %s\n\n%s", error.c_str(), kratc_usage(native).c_str());
        return kExitUsage;
    }
    if (options.help) {
        // Requested help goes to stdout with exit code 0, while the usage after a bad line goes to
        // stderr with code 3.
        std::fputs(kratc_usage(native).c_str(), stdout);
        return kExitBuilt;
    }

    StringCatalogue& catalogue = interface_catalogue();
    add_default_strings(catalogue);
    // Declared after the options it refers to, so it is destroyed before them. Its constructor
    // also takes over Ctrl+C, so loading the product already runs under that handler.
    ConsoleBuildUi ui(options, catalogue);
    StoreSession session;
    builder::BuildEnvironment environment;
    environment.catalogue = &catalogue;
    bool listed = false;
    const int loaded = load_product_source(options, session, environment, ui.messages(), listed);
    // kExitBuilt only means here that loading succeeded. When listed is set, the code is returned
    // without a build.
    if (loaded != kExitBuilt || listed) return loaded;

    DateTime fixed;
    bool invalid = false;
    if (source_date(fixed, invalid)) {
        // The lambda holds its own copy of the date, so each call during the build gives the same
        // time.
        environment.build_time = [fixed] { return fixed; };
    } else if (invalid) {
        std::fprintf(stderr, "kratc: %s must be a number of seconds since 1970\n", kSourceDateEpoch);
        return kExitUsage;
    }

    const builder::BuildResult result = builder::build_archive(session, ui, environment);
    const int code = exit_code_of(result.outcome);
    // An archive with skipped writes is recorded too; the other outcomes leave the stored result
    // alone. The exit code is already settled, so storing can't change it.
    if (result.outcome == builder::BuildOutcome::Built || result.outcome == builder::BuildOutcome::BuiltWithSkips)
        store_build_result(session, ui.messages());
    if (options.times)
        std::fprintf(stdout, "Phases:\tgathering %s, packing %s, writing %s\n",
                     format_elapsed(result.gathering_ms).c_str(), format_elapsed(result.packing_ms).c_str(),
                     format_elapsed(result.writing_ms).c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before run, so that the allocations made there are covered.
    crw::install_out_of_memory_handler();
    return run(argc, argv);
}
