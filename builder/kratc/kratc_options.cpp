/*
 * Turns the command line into a KratcOptions and writes the matching usage text. The native flag
 * decides in both functions whether a data file and --source-dir are accepted, so a change to an
 * option belongs in both. Parsing stores straight into the caller's object and stops at the first
 * fault with a message, so after a false return the options may be partly filled. Checks for
 * required arguments wait until the loop ends, because arguments may come in any order.
 */
#include "builder/kratc/kratc_options.h"

#include <cstdlib>
#include <cstring>

#include "archive/archive_format.h"
#include "archive/spanning.h"

namespace crw::kratc {
namespace {

// Takes one of the names below, in exactly that spelling, or a decimal number of bytes. The size
// is left unchanged when the text is refused.
bool media_size_of(const char* text, int64_t& size) {
    struct Named {
        const char* name;
        int64_t size;
    };
    static constexpr Named kNamed[] = {
        {"single", archive::kNoSpanningMediaSize},
        {"floppy", archive::kFloppyMediaSize},
        {"cdrom", archive::kCdRomMediaSize},
    };
    for (const Named& n : kNamed)
        if (std::strcmp(text, n.name) == 0) return size = n.size, true;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Empty text and trailing characters are refused, so "650MB" fails. Zero is refused because a
    // media_size of 0 stands for "not given". Text too large for strtoll comes back as its largest
    // value, which the upper limit catches.
    if (!*text || *end || value < 1 || value > archive::kNoSpanningMediaSize) return false;
    size = value;
    return true;
}

}  // namespace

String kratc_usage(bool native) {
    String text = native ? "Usage: kratc [options] PRODUCT-DATA-FILE\n"
                           "Builds a product of a product data file (.KPD: a registry hive or Wine's text\n"
                           "registry format) or of a .reg export of the builder's registry key.\n"
                         : "Usage: KRATC [options] --company NAME --product NAME\n"
                           "Builds a product of the builder's registry store.\n";
    text += "\nOptions:\n"
            "  --company NAME        the product's company (may be left out when the file holds one product)\n"
            "  --product NAME        the product's name\n"
            "  --list                list the products and exit\n";
    // Listed only for native, as the parser reports --source-dir as unknown otherwise.
    if (native)
        text += "  --source-dir DIR      where the product's source files are (default: the data file's folder);\n"
                "                        DefaultDir becomes DIR and absolute paths below it move with it\n";
    text += "  --stub-dir DIR        folder of CRX-P.EXE, CRX-U.EXE and the string sets (default: kratc's own)\n"
            "  --output FILE         the archive file (default: TargetFile";
    // Both endings complete the sentence opened by the --output line, including its closing
    // bracket.
    text += native ? "'s file name in the current folder)\n" : ")\n";
    // The exit codes in this text are typed by hand and must be kept in step with ExitCode, as
    // must the answers accepted by --on-write-error.
    text += "  --media-size SIZE     single, floppy, cdrom or a number of bytes (default: the product's)\n"
            "  --span-prefix TEXT    prefix of the continuation files (default: Disk)\n"
            "  --yes                 build although the file specification has problems\n"
            "  --on-write-error A    retry, skip or abort (default) when a write fails\n"
            "  --quiet               no progress bar\n"
            "  --times               print the time of each phase\n"
            "\nSOURCE_DATE_EPOCH (seconds since 1970, UTC) fixes the build date and time of the tags, so\n"
            "the same product gives the same archive bytes.\n"
            "\nExit codes: 0 built; 1 built, but a write was skipped; 2 refused by a check (or\n"
            "interrupted); 3 usage (bad options, no such product); 4 input/output failure.\n";
    return text;
}

bool parse_kratc_options(int argc, char** argv, bool native, KratcOptions& o, String& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Takes the next argument whatever it looks like: "--company --yes" sets the company to
        // "--yes". Moving i forward here keeps the loop from reading the value again as an option.
        auto value = [&](String& out) {
            if (i + 1 >= argc) {
                error = String::format("option %s needs a value", arg);
                return false;
            }
            out = argv[++i];
            return true;
        };
        String text;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) o.help = true;
        else if (!std::strcmp(arg, "--company")) { if (!value(o.company)) return false; }
        else if (!std::strcmp(arg, "--product")) { if (!value(o.product)) return false; }
        else if (!std::strcmp(arg, "--source-dir") && native) { if (!value(o.source_dir)) return false; }
        else if (!std::strcmp(arg, "--stub-dir")) { if (!value(o.stub_dir)) return false; }
        else if (!std::strcmp(arg, "--output")) { if (!value(o.output)) return false; }
        else if (!std::strcmp(arg, "--span-prefix")) {
            if (!value(o.span_prefix)) return false;
            // Tells a prefix given as empty text from one not given at all, which the string alone
            // can't show.
            o.span_prefix_given = true;
        } else if (!std::strcmp(arg, "--media-size")) {
            if (!value(text)) return false;
            if (!media_size_of(text.c_str(), o.media_size)) {
                error = String::format("bad media size \"%s\"", text.c_str());
                return false;
            }
        } else if (!std::strcmp(arg, "--on-write-error")) {
            if (!value(text)) return false;
            if (text == "retry") o.on_write_error = WriteErrorAnswer::Retry;
            else if (text == "skip") o.on_write_error = WriteErrorAnswer::Skip;
            else if (text == "abort") o.on_write_error = WriteErrorAnswer::Abort;
            else {
                error = String::format("bad answer \"%s\" for --on-write-error", text.c_str());
                return false;
            }
        } else if (!std::strcmp(arg, "--yes")) o.yes = true;
        else if (!std::strcmp(arg, "--quiet")) o.quiet = true;
        else if (!std::strcmp(arg, "--times")) o.times = true;
        else if (!std::strcmp(arg, "--list")) o.list = true;
        else if (native && arg[0] != '-' && o.product_file.empty()) o.product_file = arg;
        else {
            // A second data file ends here as well, and so does a plain argument when native is
            // false.
            error = String::format("unknown argument \"%s\"", arg);
            return false;
        }
    }
    // Help needs no product, so it skips the checks below. A fault found in the loop still comes
    // first, even when --help stands earlier on the line.
    if (o.help) return true;
    if (native && o.product_file.empty()) {
        error = "no product data file given";
        return false;
    }
    // Only the store needs both names up front; a data file may hold a single product, and --list
    // needs no name.
    if (!native && !o.list && (o.company.empty() || o.product.empty())) {
        error = "--company and --product are required";
        return false;
    }
    return true;
}

}  // namespace crw::kratc
