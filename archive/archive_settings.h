// The settings block of an archive as a value: what the builder writes and
// what the stub reads back (before the stub derives its own defaults).
#pragma once
#include <cstdint>

#include "archive/archive_format.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw {
class ByteCursor;
}

namespace crw::archive {

// Serialised as six signed 32-bit integers; month 0 means "no date".
struct DateTimeRecord {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    bool operator==(const DateTimeRecord&) const = default;
};
constexpr int kDateTimeRecordSize = 24;

// Reads one date-time record (the settings' stub date, a file record's
// date); past the end of the data the fields read as zero.
DateTimeRecord read_date_time_record(ByteCursor& in);

enum Batch { kBatchPreInstall, kBatchPostInstall, kBatchInstallerExit, kBatchPreUninstall,
             kBatchPostUninstall };

struct ArchiveSettings {
    uint32_t flags = 0;
    DateTimeRecord stub_date;
    Array<int32_t> data_lengths;  // one per file record; its size is the file count
    int32_t payload_length = 0;
    uint32_t payload_checksum = 0;
    String company;
    String product;
    String start_menu;
    String install_dir;
    String version;
    String registry_path;
    String licence;
    String readme;
    String uninstall_subdir;
    String display_name;
    String span_prefix;
    uint32_t title_colour = 0;
    uint32_t top_colour = 0;
    uint32_t bottom_colour = 0;
    String bitmap;          // without the 14-byte file header; empty when none
    String master_product;  // only stored with kFlagMustExist
    String batches[kBatchCount];
    int8_t expiration_day = 0;
    int8_t expiration_month = 0;
    int16_t expiration_year = 0;
    Array<String> languages;
    int32_t string_count = 0;
    // texts[number * languages + language]
    Array<String> texts;

    const String& text(int32_t number, int32_t language) const {
        return texts[number * languages.size() + language];
    }
};

// Writes every field from the flags to the end marker, in order (not packed,
// not scrambled).
String write_settings_block(const ArchiveSettings& settings);

// XORs every whole little-endian 32-bit group with `key`, then the remaining
// 1-3 bytes with the key's low bytes in order. Applying it twice restores.
void scramble_settings(String& block, uint32_t key);

struct SettingsReadResult {
    int error = 0;  // 0, or the corrupt code of the first failed check
    ArchiveSettings settings;
    bool strings_read = false;  // the text table was read (errors after it)
    uint32_t decoded_checksum = 0;  // archive checksum of the block as decoded
};

// Reads a settings block as stored in the archive: unscrambles it with `key`,
// unpacks it when it is a packed stream, and reads every field from the flags
// to the end marker with the stub's checks. Reading past the end of the block yields zeros and empty texts.
SettingsReadResult read_settings_block(const uint8_t* stored, int32_t length, uint32_t key);
// The same, unscrambling `stored` in place: a block copied out of an image
// is not copied a second time.
SettingsReadResult read_settings_block(String&& stored, uint32_t key);
// The same into a `result` that is still as default-constructed.
void read_settings_block(String&& stored, uint32_t key, SettingsReadResult& result);

}  // namespace crw::archive
