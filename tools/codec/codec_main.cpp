// crwcodec: the packed stream from the command line.
//
//   crwcodec pack [-s STYLE | -l LEVEL] INPUT OUTPUT
//   crwcodec unpack INPUT OUTPUT
//   crwcodec verify INPUT
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codec/encoder.h"
#include "codec_commands.h"
#include "core/fatal.h"
#include "core/memory.h"

namespace {

using namespace crwcodec;

// A null problem prints the usage text alone. The exit code is returned so that callers can end
// with return usage(...).
int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "crwcodec: %s\n", problem);
    std::fprintf(stderr,
                 "usage: crwcodec pack [-s STYLE | -l LEVEL] INPUT OUTPUT\n"
                 "       crwcodec unpack INPUT OUTPUT\n"
                 "       crwcodec verify INPUT\n"
                 "STYLE is 0-5 (default %d; 0 stores the data unpacked), LEVEL a number from 0 to 1.\n",
                 crw::kDefaultCompressionStyle);
    return kExitUsage;
}

// The whole text must be the number.
bool parse_style(const char* text, int& style) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol stops at the first character it cannot use, so end equal to text means no number, and
    // a character left at end means trailing text. "3" passes; "3x", "6" and an empty argument do
    // not. style is written only on success.
    if (errno || end == text || *end || value < 0 || value > 5) return false;
    style = static_cast<int>(value);
    return true;
}

bool parse_level(const char* text, double& level) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // isfinite is needed for "nan", which strtod accepts and which would pass both range
    // comparisons, since each of them is false for it.
    if (errno || end == text || *end || !std::isfinite(value) || value < 0 || value > 1) return false;
    level = value;
    return true;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage(nullptr);
    const char* command = argv[1];
    if (std::strcmp(command, "pack") == 0) {
        // Applies when neither option is given; either option below replaces it.
        double level = crw::compression_level_for_style(crw::kDefaultCompressionStyle);
        int at = 2;
        // At most one option is taken. In "pack -s 3 a b" argc is 6 and at moves from 2 to 4,
        // which leaves the two file names; a second option would make that count wrong and end in
        // the usage text.
        if (at < argc && (std::strcmp(argv[at], "-s") == 0 || std::strcmp(argv[at], "-l") == 0)) {
            if (at + 1 >= argc) return usage("missing value after the option");
            // The condition above admits only -s and -l, so the second character is enough to tell
            // them apart.
            if (argv[at][1] == 's') {
                int style = 0;
                if (!parse_style(argv[at + 1], style)) return usage("the style must be a whole number from 0 to 5");
                // parse_level refuses negative numbers, so a negative level, which stores the data
                // unpacked, can only come from a style.
                level = crw::compression_level_for_style(style);
            } else if (!parse_level(argv[at + 1], level)) {
                return usage("the level must be a number from 0 to 1");
            }
            at += 2;
        }
        if (argc - at != 2) return usage("pack needs an input and an output file");
        return pack_command(argv[at], argv[at + 1], level);
    }
    if (std::strcmp(command, "unpack") == 0) {
        if (argc != 4) return usage("unpack needs an input and an output file");
        return unpack_command(argv[2], argv[3]);
    }
    if (std::strcmp(command, "verify") == 0) {
        if (argc != 3) return usage("verify needs one input file");
        return verify_command(argv[2]);
    }
    return usage("unknown command");
}

}  // namespace

int main(int argc, char** argv) {
    // A console tool reports fatal errors (out of memory) on standard error
    // rather than in a message box.
    crw::set_fatal_mode(crw::FatalMode::Throw);
    // Has to be installed before run, where the commands make their large allocations; the
    // exception caught below then becomes exit code 5.
    crw::install_out_of_memory_handler();
    try {
        return run(argc, argv);
    } catch (const crw::FatalErrorException& e) {
        std::fprintf(stderr, "crwcodec: fatal error: %s\n", e.what());
        return kExitFatal;
    }
}
