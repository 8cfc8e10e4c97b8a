// The stub's reading of its own file: finding the `.krat` section, the
// archive header and the uninstaller image. Every check gives the stub's
// error code; nothing here shows a message.
#pragma once
#include <cstdint>

#include "archive/archive_format.h"
#include "archive/byte_source.h"
#include "core/string.h"

namespace crw::archive {

enum class OpenStatus {
    Ok,
    Corrupt,          // `code` holds the corrupt code
    NoSection,        // no section named exactly ".krat"
    VersionMismatch,  // header version is not 5.5
};

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    int code = 0;
    static OpenResult ok() { return {}; }
    static OpenResult corrupt(int code) { return {OpenStatus::Corrupt, code}; }
};

struct SectionLocation {
    uint32_t pe_offset = 0;
    uint16_t section_count = 0;
    int32_t entry_index = 0;    // index of the `.krat` entry in the section table
    int64_t table_offset = 0;   // file offset of the section table
    uint32_t virtual_address = 0;
    uint32_t virtual_size = 0;
    uint32_t raw_size = 0;
    uint32_t raw_offset = 0;
};

// Walks the PE headers of `file` to the first section named ".krat".
OpenResult find_archive_section(ByteSource& file, SectionLocation& location);

struct ArchiveHeader {
    uint32_t magic = 0;
    uint32_t version = 0;
    int32_t settings_length = 0;
    uint32_t settings_key = 0;
    uint32_t stub_checksum = 0;
    int32_t content_length = 0;
};

// Reads and checks the 24-byte header at the start of the section bytes.
OpenResult read_archive_header(const uint8_t* section, int64_t section_size,
                               ArchiveHeader& header);

// Rebuilds the stub as it was before the section was added: the file bytes
// before the section, those after it, the section count, the two size fields
// and the section table patched back. With `verify`, the bytes before the
// section must have the checksum `stub_checksum`.
OpenResult build_uninstaller_image(ByteSource& file, const SectionLocation& location, bool verify,
                                   uint32_t stub_checksum, String& image);

}  // namespace crw::archive
