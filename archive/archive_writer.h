// The writing side of the archive layout: file records, the header, the
// settings block's key, packing and scrambling, and the section placed on a
// copy of the stub.
#pragma once
#include <cstdint>

#include "archive/archive_settings.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

struct FileRecord {
    String name;
    uint32_t type = kTypeNormal;
    uint32_t flags = 0;
    String data;
    DateTimeRecord date;
    String text;
    String icon;  // only stored with a shortcut bit
};

// Appends a file record to `payload`: name, type, flags, data, data
// checksum, date, text, and the icon name when a shortcut bit is set.
void write_file_record(String& payload, const FileRecord& record);

// A packer turns a block into a packed stream in place; false leaves it as is.
using Packer = bool (*)(String& block);

struct PreparedSettings {
    String stored;  // packed (when the packer succeeded) and scrambled
    uint32_t key = 0;
};

// Key := checksum of the raw block; pack it; scramble it with the key.
PreparedSettings prepare_settings_block(const String& raw_block, Packer packer);

enum class AppendStatus { Ok, BadStub };

// Adds the `.krat` section header to the stub image and patches the section
// count, SizeOfInitializedData and SizeOfImage. `first` receives the number of
// section bytes that the first file holds: the smaller of `content_length`
// and the room that `media_size` leaves after the stub, rounded down to 4096.
// A stub whose headers do not fit, or whose section count is outside 4..99,
// is refused.
AppendStatus append_archive_section(String& image, int64_t content_length, int64_t media_size,
                                    int64_t& first);

struct ArchiveParts {
    String first_file;     // patched stub + section raw data (zero padded)
    String remainder;      // section content that did not fit (for continuation files)
};

// Builds the first file from the stub image, the prepared settings and the
// stored payload; the stub checksum and first-part length are filled in.
AppendStatus assemble_archive(const String& stub, const PreparedSettings& settings,
                              const String& payload, int64_t media_size, ArchiveParts& parts);

// Rounds to multiples of the section alignment (4096).
int64_t round_up_4096(int64_t value);
int64_t round_down_4096(int64_t value);

}  // namespace crw::archive
