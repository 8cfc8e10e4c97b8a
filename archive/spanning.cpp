/*
 * Plans how section content is spread over media-sized files, names those files and joins them
 * again. The sizes and the cutting both leave the first part to first_part_length, and
 * continuation files follow from number 2. Joining relies on that numbering alone, as the parts
 * carry no header.
 */
#include "archive/spanning.h"

#include "archive/archive_format.h"
#include "archive/archive_writer.h"

namespace crw::archive {
namespace {

// Index of the last path separator, or -1. Both separators count so that the
// native build names files the same way.
int32_t last_separator(const String& path) {
    for (int32_t i = path.length() - 1; i >= 0; --i)
        if (path[i] == '\\' || path[i] == '/') return i;
    return -1;
}

}  // namespace

// With media 10000 and a stub of 3000, the room of 7000 rounds down to 4096. Rounding down leaves
// space for the padding that output_file_sizes adds to file 1.
int64_t first_part_length(int64_t stub_length, int64_t content_length, int64_t media_size) {
    int64_t first = round_down_4096(media_size - stub_length);
    if (content_length < first) first = content_length;
    return first < 0 ? 0 : first;
}

// Continuing that example with 20000 content bytes: file 1 is 3000 + 4096 = 7096, and the 15904
// bytes left give files of 10000 and 5904. A size below 1 would keep the loop from ever finishing.
Array<int64_t> output_file_sizes(int64_t stub_length, int64_t content_length, int64_t media_size) {
    if (media_size < 1) CRW_INTERNAL_ERROR("spanning");
    Array<int64_t> sizes;
    const int64_t first = first_part_length(stub_length, content_length, media_size);
    sizes.add(stub_length + round_up_4096(first));
    for (int64_t left = content_length - first; left > 0; left -= media_size)
        sizes.add(left < media_size ? left : media_size);
    return sizes;
}

Array<String> cut_continuation_files(const String& remainder, int64_t media_size) {
    if (media_size < 1) CRW_INTERNAL_ERROR("spanning");
    Array<String> pieces;
    // The offset is 64-bit so that adding a large media size cannot overflow it; an empty
    // remainder yields no pieces.
    for (int64_t at = 0; at < remainder.length(); at += media_size) {
        const int64_t left = remainder.length() - at;
        pieces.add(remainder.substr(static_cast<int32_t>(at),
                                    static_cast<int32_t>(left < media_size ? left : media_size)));
    }
    return pieces;
}

String span_prefix_or_default(const String& prefix) {
    return prefix.is_blank() ? String(kDefaultSpanPrefix) : prefix;
}

String directory_part(const String& path) { return path.substr(0, last_separator(path) + 1); }

String output_file_name(const String& target, const String& prefix, int k) {
    if (k <= 1) {
        // The search starts after the last separator, so a dot in a folder name does not count as
        // an extension: "v1.2/setup" still gets ".EXE".
        const int32_t name_start = last_separator(target) + 1;
        if (target.find(".", name_start) == String::kNotFound) return target + ".EXE";
        return target;
    }
    return directory_part(target) +
           String::format(kContinuationNameFormat, span_prefix_or_default(prefix).c_str(), k);
}

bool self_extractor_fits(int64_t self_extractor_size, int64_t media_size) {
    return self_extractor_size <= media_size;
}

}  // namespace crw::archive

#include "archive/file_source.h"

namespace crw::archive {

// The prefix is used as given, without the default. When the held bytes already reach
// payload_length, no part file is opened.
JoinResult join_payload(const uint8_t* held, int64_t held_length, const String& directory,
                        const String& prefix, int64_t payload_length, String& payload) {
    JoinResult result;
    payload.clear();
    if (held_length > 0) payload.append(reinterpret_cast<const char*>(held),
                                        static_cast<int32_t>(held_length));
    for (int number = 2; payload.length() < payload_length; ++number) {
        result.part_path =
            directory + String::format(kContinuationNameFormat, prefix.c_str(), number);
        FileSource part;
        if (!part.open(result.part_path)) {
            result.status = JoinStatus::MissingPart;
            return result;
        }
        // Each accepted part must add at least one byte, which is what moves the loop towards its
        // end.
        if (part.size() < 1) {
            result.status = JoinStatus::EmptyPart;
            return result;
        }
        // Compared by subtraction before the casts below, so the new length is known to fit in 32
        // bits.
        if (part.size() > String::kMaxLength - payload.length()) {
            result.status = JoinStatus::UnreadablePart;
            return result;
        }
        const int32_t at = payload.length();
        payload.set_length(static_cast<int32_t>(at + part.size()));
        if (!part.read_at(0, payload.data() + at, part.size())) {
            result.status = JoinStatus::UnreadablePart;
            return result;
        }
        // Counts the first file too: after reading parts 2 and 3 this is 3.
        result.parts = number;
    }
    // Only the failures inside the loop concern one part; a length mismatch is reported with an
    // empty path.
    result.part_path.clear();
    if (payload.length() != payload_length) result.status = JoinStatus::LengthMismatch;
    return result;
}

}  // namespace crw::archive
