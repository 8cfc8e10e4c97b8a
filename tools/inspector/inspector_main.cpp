// inspect_archive: lists a built archive (header, settings, file records),
// checks every checksum, and exits with the stub's error code when the
// archive is damaged.
//
//   inspect_archive ARCHIVE
//
// Continuation files are looked for beside the archive. Exit code 0 when the
// archive is sound, the stub's corrupt code when it is damaged, and 1-4 or 6
// for a file that cannot be opened, has no archive section, has another
// installer version, or misses or has an empty continuation file.
#include <cstdio>

#include "tools/inspector/archive_inspection.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: inspect_archive ARCHIVE\n");
        return 1;
    }
    const crw::inspector::Inspection result = crw::inspector::inspect_archive(argv[1]);
    std::fputs(result.listing.c_str(), stdout);
    if (result.exit_code != 0) std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.exit_code;
}
