/*
 * Builds the archive's bytes in memory: file records for the payload, a scrambled settings block,
 * and a first file made from a copy of the stub. assemble_archive joins header, settings and
 * payload into one content string, lets append_archive_section patch the stub copy and decide how
 * many content bytes fit, then splits the content there. The stub checksum and the first-part
 * length are known only after that patching, so they are filled in just before the split.
 */
#include "archive/archive_writer.h"

#include <cstring>

#include "core/byte_cursor.h"
#include "core/checksum.h"

namespace crw::archive {

void put_date_time(String& out, const DateTimeRecord& d);  // settings_writer.cpp

// 5000 leaves a rest of 904 and gets 3192 added, giving 8192; exact multiples, 0 included, stay as
// they are.
int64_t round_up_4096(int64_t value) {
    const int64_t rest = value % kAlignment;
    return rest == 0 ? value : value + (kAlignment - rest);
}

// The remainder takes the sign of the value, so negative input rounds towards zero: -5000 gives
// -4096.
int64_t round_down_4096(int64_t value) { return value - value % kAlignment; }

void write_file_record(String& payload, const FileRecord& r) {
    put_cstring(payload, r.name);
    put_u32(payload, r.type);
    put_u32(payload, r.flags);
    // The data's length is not stored in the record. The reader takes it from the settings'
    // `data_lengths`, which must therefore list the files in the order of the records.
    payload.append(r.data);
    put_u32(payload, r.data.checksum());
    put_date_time(payload, r.date);
    put_cstring(payload, r.text);
    // The reader tests the same two bits to decide whether an icon name follows; if the two tests
    // differed, the next record would be read from the wrong place.
    if (r.flags & (kFileDesktopShortcut | kFileStartMenuShortcut)) put_cstring(payload, r.icon);
}

PreparedSettings prepare_settings_block(const String& raw_block, Packer packer) {
    PreparedSettings prepared;
    // The key is taken from the raw block, before packing changes it. Scrambling comes last
    // because the reader unscrambles first and unpacks afterwards.
    prepared.key = raw_block.checksum();
    prepared.stored = raw_block;
    if (packer) packer(prepared.stored);
    scramble_settings(prepared.stored, prepared.key);
    return prepared;
}

// Every refusal comes before the first write, so a BadStub result leaves the image unchanged.
AppendStatus append_archive_section(String& image, int64_t content_length, int64_t media_size,
                                    int64_t& first) {
    uint8_t* p = image.bytes();
    const int64_t size = image.length();
    if (size < pe::kPeOffsetField + 2) return AppendStatus::BadStub;
    const int64_t pe = load_u16(p + pe::kPeOffsetField);
    if (pe + pe::kSizeOfImage + 4 > size) return AppendStatus::BadStub;
    const int n = load_u16(p + pe + pe::kSectionCount);
    if (n < kMinSections || n > kMaxSections) return AppendStatus::BadStub;
    // Offset of the last existing entry. With a PE offset of 128, an optional header of 224 and 4
    // sections it is 496, and the new entry goes to 536.
    const int64_t last = pe + pe::kSectionTable + load_u16(p + pe + pe::kOptionalHeaderSize) +
                         static_cast<int64_t>(n - 1) * pe::kSectionEntrySize;
    const int64_t added = last + pe::kSectionEntrySize;
    // The new header must fit in the header area, before the first section's data.
    if (added + pe::kSectionEntrySize > size) return AppendStatus::BadStub;
    const int64_t first_data = load_u32(p + pe + pe::kSectionTable +
                                        load_u16(p + pe + pe::kOptionalHeaderSize) +
                                        pe::kEntryRawOffset);
    // A first raw offset of 0 sets no limit here, as that section has no data in the file to
    // overwrite.
    if (first_data != 0 && added + pe::kSectionEntrySize > first_data) return AppendStatus::BadStub;

    store_u16(p + pe + pe::kSectionCount, static_cast<uint16_t>(n + 1));
    // With 100000 bytes of media and a 30000-byte stub, 70000 rounds down to 69632. Content of
    // 50000 bytes is smaller, so `first` is 50000 and the raw size 53248. Media smaller than the
    // stub gives 0, and all content becomes remainder.
    first = round_down_4096(media_size - size);
    if (content_length < first) first = content_length;
    if (first < 0) first = 0;
    const uint32_t raw_size = static_cast<uint32_t>(round_up_4096(first));

    uint8_t* entry = p + added;
    std::memset(entry, 0, pe::kSectionEntrySize);
    std::memcpy(entry, kSectionName, sizeof kSectionName - 1);
    store_u32(entry + pe::kEntryVirtualSize, static_cast<uint32_t>(first));
    store_u32(entry + pe::kEntryVirtualAddress,
              static_cast<uint32_t>(round_up_4096(
                  static_cast<int64_t>(load_u32(p + last + pe::kEntryVirtualAddress)) +
                  load_u32(p + last + pe::kEntryVirtualSize))));
    store_u32(entry + pe::kEntryRawSize, raw_size);
    // The section data is declared to start at the current end of the image, so the caller must
    // append it there with nothing in between.
    store_u32(entry + pe::kEntryRawOffset, static_cast<uint32_t>(size));
    store_u32(entry + pe::kEntryCharacteristics, kSectionCharacteristics);

    uint8_t* initialised = p + pe + pe::kSizeOfInitializedData;
    store_u32(initialised, load_u32(initialised) + raw_size);
    uint8_t* image_size = p + pe + pe::kSizeOfImage;
    store_u32(image_size, static_cast<uint32_t>(round_up_4096(
                              static_cast<int64_t>(load_u32(image_size)) + raw_size)));
    return AppendStatus::Ok;
}

AppendStatus assemble_archive(const String& stub, const PreparedSettings& settings,
                              const String& payload, int64_t media_size, ArchiveParts& parts) {
    String content;
    put_u32(content, kMagic);
    put_u32(content, kVersionTimes100);
    put_u32(content, static_cast<uint32_t>(settings.stored.length()));
    put_u32(content, settings.key);
    put_u32(content, 0);  // stub checksum, below
    put_u32(content, 0);  // first-part length, below
    content.append(settings.stored);
    content.append(payload);

    String image = stub;
    int64_t first = 0;
    if (append_archive_section(image, content.length(), media_size, first) != AppendStatus::Ok)
        return AppendStatus::BadStub;
    // Taken over the patched headers, because the reader sums the same bytes, those before the
    // section's raw offset.
    store_u32(content.bytes() + 16, archive_checksum(image.bytes(), image.length()));
    store_u32(content.bytes() + 20, static_cast<uint32_t>(first));

    const int64_t padded = round_up_4096(first);
    parts.first_file = std::move(image);
    // Measured before the content is appended, since the padding's position is counted from the
    // end of the stub.
    const int32_t stub_length = parts.first_file.length();
    parts.first_file.append(content.data(), static_cast<int32_t>(first));
    parts.first_file.set_length(static_cast<int32_t>(stub_length + padded));
    std::memset(parts.first_file.data() + stub_length + first, 0,
                static_cast<size_t>(padded - first));
    parts.remainder = content.substr(static_cast<int32_t>(first));
    return AppendStatus::Ok;
}

}  // namespace crw::archive
