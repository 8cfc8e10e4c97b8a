// Cutting an archive over several media: the first-part length, the size of
// every output file, the continuation pieces and their names, and joining the
// pieces back into the payload (the inspector and tests read them this way).
//
// File 1 is the patched stub (P bytes) and the first F bytes of the section
// content, zero padded to a multiple of 4096; every further file holds the
// next min(M, remaining) content bytes, with no header and no padding.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

constexpr int32_t kFloppyMediaSize = 1457000;
constexpr int32_t kCdRomMediaSize = 516947500;
constexpr char kSelfExtractorTooLarge[] =
    "The self-extractor's size (%s) is larger than the media size you specified (%s).  "
    "The media must be large enough to hold the self-extractor.";

// F: the smaller of the section content and the room that the media leaves
// after the stub, rounded down to 4096 (never negative).
int64_t first_part_length(int64_t stub_length, int64_t content_length, int64_t media_size);

// Lengths of output files 1, 2, ... for a stub of `stub_length` bytes and a
// section content of `content_length` bytes.
Array<int64_t> output_file_sizes(int64_t stub_length, int64_t content_length, int64_t media_size);

// Cuts the content that did not fit in file 1 into pieces of `media_size`
// bytes, the last one shorter. A media size below 1 is an internal error.
Array<String> cut_continuation_files(const String& remainder, int64_t media_size);

// The spanned-file prefix as written into archives: "Disk" when the
// preference is empty or blank.
String span_prefix_or_default(const String& prefix);

// Name of output file k (from 1) for the target file `target`: k = 1 is the
// target with ".EXE" added when its file name has no extension; later files
// are "%s%d.CRX" from the prefix and k, in the target's directory.
String output_file_name(const String& target, const String& prefix, int k);

// Directory part of a path, up to and including its last '\' or '/'; empty
// when there is none.
String directory_part(const String& path);

// The build refuses a media size below the self-extractor (stub + header +
// settings block).
bool self_extractor_fits(int64_t self_extractor_size, int64_t media_size);

}  // namespace crw::archive

namespace crw::archive {

enum class JoinStatus {
    Ok,
    MissingPart,     // a part file cannot be opened (the stub asks for the disk)
    EmptyPart,       // a part file has no bytes (the stub's "is empty" fatal error)
    UnreadablePart,  // corrupt code 50
    LengthMismatch,  // corrupt code 53
};

struct JoinResult {
    JoinStatus status = JoinStatus::Ok;
    String part_path;   // the part concerned when not Ok
    int32_t parts = 1;  // files the payload came from
};

// Joins the payload as the stub gathers it: the `held_length` bytes of the
// first file, then part files "%s%d.CRX" (prefix, number from 2) found in
// `directory`, each appended whole, until at least `payload_length` bytes
// are there; the result must then be exactly `payload_length` long.
JoinResult join_payload(const uint8_t* held, int64_t held_length, const String& directory,
                        const String& prefix, int64_t payload_length, String& payload);

}  // namespace crw::archive
