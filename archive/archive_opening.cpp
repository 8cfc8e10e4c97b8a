#include "archive/archive_opening.h"

#include <cstring>

#include "core/byte_cursor.h"

namespace crw::archive {
namespace {

// Alignments a loader honours are powers of two; any other value is taken
// as no rounding at all.
int64_t usable_alignment(uint32_t value) {
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 6 & 5 is 4, so
    // 6 becomes 1. Zero would pass that test and then be a divisor in round_up, hence the separate
    // check.
    return value != 0 && (value & (value - 1)) == 0 ? value : 1;
}

int64_t round_up(int64_t value, int64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// A field that cannot be read gives 0, which usable_alignment turns into 1, so cut-off headers
// mean no rounding rather than an error.
uint32_t read_u32_or_zero(ByteSource& file, int64_t offset) {
    uint8_t b[4];
    return file.read_at(offset, b, 4) ? load_u32(b) : 0;
}

}  // namespace

bool SectionView::copy(int64_t offset, int64_t count, String& out) const {
    out.clear();
    if (!span_fits(offset, count, size) || count > String::kMaxLength)
        return false;
    out.set_length(static_cast<int32_t>(count));
    // The part of the request backed by real bytes, clamped to 0..count. With 100 bytes loaded, 30
    // bytes from offset 90 give 10 copied and 20 zeros.
    int64_t from_loaded = loaded - offset;
    if (from_loaded < 0) from_loaded = 0;
    if (from_loaded > count) from_loaded = count;
    if (from_loaded > 0) std::memcpy(out.data(), bytes + offset, static_cast<size_t>(from_loaded));
    std::memset(out.data() + from_loaded, 0, static_cast<size_t>(count - from_loaded));
    return true;
}

const uint8_t* SectionView::loaded_at(int64_t offset, int64_t count) const {
    // Tested against `loaded`, not `size` as in copy: the zero-filled part has no memory behind it
    // to point at.
    if (!span_fits(offset, count, loaded)) return nullptr;
    return bytes + offset;
}

SectionView FileSectionMapper::map(const SectionLocation& where) {
    const int64_t file_alignment =
        usable_alignment(read_u32_or_zero(file_, where.pe_offset + pe::kFileAlignment));
    const int64_t section_alignment =
        usable_alignment(read_u32_or_zero(file_, where.pe_offset + pe::kSectionAlignment));
    // A section without a virtual size is mapped at its raw size.
    const int64_t virtual_size = where.virtual_size ? where.virtual_size : where.raw_size;
    int64_t size = round_up(virtual_size, section_alignment);
    if (size > String::kMaxLength) size = String::kMaxLength;
    // `loaded` is cut to the view and then to what the file holds after the raw offset; an offset
    // past the end leaves 0.
    int64_t loaded = round_up(where.raw_size, file_alignment);
    if (loaded > size) loaded = size;
    const int64_t in_file = file_.size() - where.raw_offset;
    if (loaded > in_file) loaded = in_file < 0 ? 0 : in_file;

    loaded_.set_length(static_cast<int32_t>(loaded));
    // After a failed read the view has no loaded bytes and reads as zeros, which the magic check
    // then refuses.
    if (!file_.read_at(where.raw_offset, loaded_.data(), loaded)) loaded_.clear();
    SectionView view;
    view.bytes = loaded_.bytes();
    view.loaded = loaded_.length();
    view.size = size;
    return view;
}

OpenResult open_archive(ByteSource& file, SectionMapper& mapper, OpenedArchive& opened) {
    const OpenResult found = find_archive_section(file, opened.location);
    if (found.status != OpenStatus::Ok) return found;
    opened.section_found = true;
    opened.section = mapper.map(opened.location);

    // The header reader looks at the first 24 bytes only; the view's size
    // bounds the settings length.
    String header_bytes;
    const int64_t header_size = opened.section.size < kHeaderSize ? opened.section.size : kHeaderSize;
    opened.section.copy(0, header_size, header_bytes);
    const OpenResult header =
        read_archive_header(header_bytes.bytes(), opened.section.size, opened.header);
    if (header.status != OpenStatus::Ok) return header;
    opened.header_valid = true;
    opened.payload_offset = kHeaderSize + static_cast<int64_t>(opened.header.settings_length);

    String stored;
    if (!opened.section.copy(kHeaderSize, opened.header.settings_length, stored))
        return OpenResult::corrupt(kBadSettingsLength);
    read_settings_block(static_cast<String&&>(stored), opened.header.settings_key, opened.read);
    if (opened.read.error) return OpenResult::corrupt(opened.read.error);
    return OpenResult::ok();
}

OpenResult prepare_uninstaller_image(ByteSource& file, const OpenedArchive& opened, String& image) {
    return build_uninstaller_image(file, opened.location,
                                   (opened.read.settings.flags & kFlagUseChecksums) != 0,
                                   opened.header.stub_checksum, image);
}

}  // namespace crw::archive
