/*
 * Finds the `.krat` entry by walking the PE headers, checks the header at the start of the
 * section, and rebuilds the stub with the section taken out. The SectionLocation filled by
 * find_archive_section supplies the offsets and sizes that build_uninstaller_image cuts and
 * patches with, so the search must have succeeded first. File access goes through ByteSource, and
 * failed checks come back as a status and code for the caller to report.
 */
#include "archive/archive_reader.h"

#include <cstring>

#include "core/byte_cursor.h"
#include "core/checksum.h"

namespace crw::archive {

bool MemorySource::read_at(int64_t offset, void* buffer, int64_t count) {
    if (!span_fits(offset, count, size_)) return false;
    std::memcpy(buffer, data_ + offset, static_cast<size_t>(count));
    return true;
}

namespace {
bool read_u16_at(ByteSource& file, int64_t offset, uint16_t& value) {
    uint8_t b[2];
    if (!file.read_at(offset, b, 2)) return false;
    value = load_u16(b);
    return true;
}
}  // namespace

// `location` is complete only when the result is Ok; the PE offset, count and table offset are
// already set when the search for the entry fails.
OpenResult find_archive_section(ByteSource& file, SectionLocation& location) {
    uint16_t pe = 0;
    if (!read_u16_at(file, pe::kPeOffsetField, pe) || pe < kMinPeOffset || pe > kMaxPeOffset)
        return OpenResult::corrupt(kBadPeOffset);
    uint16_t count = 0;
    if (!read_u16_at(file, pe + pe::kSectionCount, count) || count < kMinSections ||
        count > kMaxSections)
        return OpenResult::corrupt(kBadSectionCount);
    uint16_t optional_size = 0;
    // If this read fails the size stays 0 and the table is looked for right after the 24 fixed
    // bytes. With a PE offset of 128 and an optional header of 224 bytes, the table starts at 376
    // and entry 2 at 456.
    read_u16_at(file, pe + pe::kOptionalHeaderSize, optional_size);  // not checked

    location.pe_offset = pe;
    location.section_count = count;
    location.table_offset = pe + pe::kSectionTable + optional_size;
    for (int32_t j = 0; j < count; ++j) {
        uint8_t entry[pe::kSectionEntrySize];
        const int64_t at = location.table_offset + static_cast<int64_t>(j) * pe::kSectionEntrySize;
        // An entry cut off by the end of the file cannot be ours.
        if (!file.read_at(at, entry, sizeof entry)) break;
        // The ninth byte ends a name that fills all eight, so strcmp stays inside the buffer. The
        // first match wins; later sections of the same name are not looked at.
        char name[kSectionNameSize + 1] = {0};
        std::memcpy(name, entry, kSectionNameSize);
        if (std::strcmp(name, kSectionName) != 0) continue;
        location.entry_index = j;
        location.virtual_size = load_u32(entry + pe::kEntryVirtualSize);
        location.virtual_address = load_u32(entry + pe::kEntryVirtualAddress);
        location.raw_size = load_u32(entry + pe::kEntryRawSize);
        location.raw_offset = load_u32(entry + pe::kEntryRawOffset);
        if (location.raw_offset == 0) return OpenResult::corrupt(kSectionRawOffsetZero);
        if (location.raw_offset > file.size()) return OpenResult::corrupt(kSectionSeekFailed);
        return OpenResult::ok();
    }
    return {OpenStatus::NoSection, 0};
}

OpenResult read_archive_header(const uint8_t* section, int64_t section_size,
                               ArchiveHeader& header) {
    ByteCursor in(section, section_size);
    header.magic = in.read_u32();
    if (!in.ok() || header.magic != kMagic) return OpenResult::corrupt(kBadMagic);
    header.version = in.read_u32();
    // 550 / 100.0 is exactly 5.5, so the floating-point comparison is exact for the accepted
    // version.
    if (header.version / 100.0 != kVersion) return {OpenStatus::VersionMismatch, 0};
    header.settings_length = in.read_i32();
    // The length is read as signed, so a stored value from 0x80000000 up is negative and refused
    // here as well.
    if (header.settings_length <= 0) return OpenResult::corrupt(kBadSettingsLength);
    header.settings_key = in.read_u32();
    header.stub_checksum = in.read_u32();
    header.content_length = in.read_i32();
    // One test covers the fields read after the magic, so a section too short for the whole header
    // is reported as a bad settings length.
    if (!in.ok()) return OpenResult::corrupt(kBadSettingsLength);
    if (header.content_length < 0) return OpenResult::corrupt(kNegativeContentLength);
    // The settings block must lie inside the section as mapped.
    if (header.settings_length > in.remaining()) return OpenResult::corrupt(kBadSettingsLength);
    return OpenResult::ok();
}

// The file is taken as stub, section data, tail; the result joins the first and the last. `image`
// is assigned only at the end, so a failure leaves the caller's string as it was.
OpenResult build_uninstaller_image(ByteSource& file, const SectionLocation& location, bool verify,
                                   uint32_t stub_checksum, String& image) {
    const int64_t before = location.raw_offset;
    // With a file of 20000 bytes and 8192 section bytes at offset 8192, the tail is 3616 bytes.
    // Zero or less means that nothing follows the section.
    const int64_t tail = file.size() - before - location.raw_size;
    if (before > String::kMaxLength) return OpenResult::corrupt(kStubUnreadable);
    String bytes;
    bytes.set_length(static_cast<int32_t>(before));
    if (!file.read_at(0, bytes.data(), before)) return OpenResult::corrupt(kStubUnreadable);
    // This must run before any patching: the writer took the checksum over the stub with the
    // `.krat` entry and the raised sizes already in its headers.
    if (verify && archive_checksum(bytes.bytes(), bytes.length()) != stub_checksum)
        return OpenResult::corrupt(kStubChecksum);
    if (tail > 0) {
        if (before + tail > String::kMaxLength) return OpenResult::corrupt(kTailUnreadable);
        bytes.set_length(static_cast<int32_t>(before + tail));
        // The read offset skips the section's raw data but the write offset does not, which closes
        // the gap.
        if (!file.read_at(before + location.raw_size, bytes.data() + before, tail))
            return OpenResult::corrupt(kTailUnreadable);
    }

    // Patch the copy back to the stub as it was; every offset is checked
    // against the copy, which may be shorter than the headers claim.
    uint8_t* p = bytes.bytes();
    const int64_t size = bytes.length();
    const int64_t pe = location.pe_offset;
    auto fits = [size](int64_t offset, int64_t count) { return span_fits(offset, count, size); };
    // SizeOfImage is the furthest of the three header fields patched below, so this one test
    // covers them all.
    if (!fits(pe + pe::kSizeOfImage, 4)) return OpenResult::corrupt(kStubUnreadable);
    store_u16(p + pe + pe::kSectionCount, static_cast<uint16_t>(location.section_count - 1));
    // Takes off the raw size that append_archive_section added to both size fields.
    store_u32(p + pe + pe::kSizeOfInitializedData,
              load_u32(p + pe + pe::kSizeOfInitializedData) - location.raw_size);
    store_u32(p + pe + pe::kSizeOfImage, load_u32(p + pe + pe::kSizeOfImage) - location.raw_size);
    // Moves each later entry down one slot, over the removed one. With 5 sections and `.krat` at
    // index 2, slots 2, 3 and 4 are rewritten, the last from the 40 bytes after the table.
    for (int32_t j = location.entry_index; j < location.section_count; ++j) {
        const int64_t at = location.table_offset + static_cast<int64_t>(j) * pe::kSectionEntrySize;
        // Two entries must fit, because the source of the move is the slot after the target.
        if (!fits(at, 2 * pe::kSectionEntrySize)) return OpenResult::corrupt(kStubUnreadable);
        std::memmove(p + at, p + at + pe::kSectionEntrySize, pe::kSectionEntrySize);
        // Entries of sections behind the removed one lose its raw bytes; the
        // last moved entry is the blank space after the table.
        if (j + 1 < location.section_count) {
            uint8_t* raw = p + at + pe::kEntryRawOffset;
            store_u32(raw, load_u32(raw) - location.raw_size);
        }
    }
    image = std::move(bytes);
    return OpenResult::ok();
}

}  // namespace crw::archive
