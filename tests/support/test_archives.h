// Building real archives in tests: the stub next to the test program, the
// archive writer, and ways to damage the result at each stage.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_settings.h"
#include "archive/archive_writer.h"
#include "core/string.h"

namespace crw::testing {

// Directory of the running test program, with a trailing separator.
std::string program_directory();
String read_file(const std::string& path);
bool write_file(const std::string& path, const String& bytes);
// A fresh, empty directory for one test (under the system's temporary folder).
std::string make_temp_directory(const std::string& name);

// A small valid product: two files, one language, a few strings.
archive::ArchiveSettings demo_settings();
String demo_payload(archive::ArchiveSettings& settings);

// A file record dated 2026-11-30 12:00:00.
archive::FileRecord record(const char* name, uint32_t type, uint32_t flags, const String& data,
                           const char* text = "", const char* icon = "");

// A payload of these records (not packed); sets the file count, data
// lengths, payload length and checksum in `settings`.
String payload_of(const std::vector<archive::FileRecord>& files, archive::ArchiveSettings& settings);

struct ArchiveRecipe {
    archive::ArchiveSettings settings = demo_settings();
    archive::Packer packer = nullptr;
    // When not empty, the payload holds these records instead of the demo's.
    std::vector<archive::FileRecord> files;
    // Applied to the stored payload after its length and checksum were taken.
    std::function<void(String& payload)> damage_payload;
    // Applied after the payload has set the file counts and lengths.
    std::function<void(archive::ArchiveSettings&)> damage_settings;
    std::function<void(String& raw_settings)> damage_raw;
    std::function<void(String& stored_settings)> damage_stored;
    // Offsets relative to the file start; `section` is the archive section's
    // raw offset (the stub's length).
    std::function<void(String& file, int32_t section)> damage_file;
};

// The first file of an archive built from `stub` (not spanned).
String build_archive(const String& stub, const ArchiveRecipe& recipe);
// The same for a medium of `media_size` bytes: the first file and the
// section bytes that did not fit (for continuation files).
archive::ArchiveParts build_archive_parts(const String& stub, const ArchiveRecipe& recipe,
                                          int64_t media_size);

}  // namespace crw::testing
