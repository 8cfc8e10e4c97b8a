// The console builder's command line.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::kratc {

// Exit codes, also printed by --help.
enum ExitCode : int {
    kExitBuilt = 0,
    kExitBuiltWithSkips = 1,  // a write failure was skipped: the archive is incomplete
    kExitRefused = 2,         // a check refused the product (or the build was interrupted)
    kExitUsage = 3,           // bad command line, or the product is not in the file/store
    kExitInputOutput = 4,     // the product data file or an output file could not be read or written
};

enum class WriteErrorAnswer { Retry, Skip, Abort };

struct KratcOptions {
    String product_file;       // native: the product data file
    String company;
    String product;
    String source_dir;         // native: where the product's source paths are resolved
    String stub_dir;           // CRX-P.EXE, CRX-U.EXE and string sets
    String output;             // archive file instead of TargetFile
    String span_prefix;
    bool span_prefix_given = false;
    int64_t media_size = 0;    // 0: the product's own
    bool yes = false;
    WriteErrorAnswer on_write_error = WriteErrorAnswer::Abort;
    bool quiet = false;
    bool times = false;
    bool help = false;
    bool list = false;         // list the products and exit
};

// Parses argv[1..]. False with a message for the user when the line is bad.
bool parse_kratc_options(int argc, char** argv, bool native, KratcOptions& options, String& error);

// The --help text.
String kratc_usage(bool native);

}  // namespace crw::kratc
