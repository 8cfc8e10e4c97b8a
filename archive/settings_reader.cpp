#include "archive/archive_settings.h"

#include <cstring>

#include "archive/payload.h"
#include "codec/stream_decoder.h"
#include "core/byte_cursor.h"
#include "core/checksum.h"

namespace crw::archive {

DateTimeRecord read_date_time_record(ByteCursor& in) {
    DateTimeRecord d;
    d.year = in.read_i32();
    d.month = in.read_i32();
    d.day = in.read_i32();
    d.hour = in.read_i32();
    d.minute = in.read_i32();
    d.second = in.read_i32();
    return d;
}

namespace {

// Where the background bitmap lies in the decoded block.
struct BlockSpan {
    int64_t offset = 0;
    int32_t length = 0;
};

// Reads the fields after the flags; returns 0 or the first corrupt code.
// Reads past the end give zeros, so a count that cannot fit in the bytes left
// stops early with the code that its zero-filled remainder would produce.
// The bitmap is only located: it can be nearly as large as the block, and
// the block's own buffer becomes the bitmap once every text is read.
int read_fields(ByteCursor& in, SettingsReadResult& result, BlockSpan& bitmap) {
    ArchiveSettings& s = result.settings;
    s.stub_date = read_date_time_record(in);

    const int32_t file_count = in.read_i32();
    if (file_count <= 0) return kBadFileCount;
    // Reserve once, for no more lengths than the block can hold: a packed
    // block can expand to a very large one, and doubling growth would ask for
    // far more memory than the lengths need.
    s.data_lengths.reserve(static_cast<int32_t>(
        file_count < in.remaining() / 4 ? file_count : in.remaining() / 4 + 1));
    for (int32_t i = 0; i < file_count; ++i) {
        if (in.at_end()) return kBadPayloadLength;  // every further field reads 0
        const int32_t length = in.read_i32();
        if (length < 0) return kBadDataLength;
        s.data_lengths.add(length);
    }
    s.payload_length = in.read_i32();
    if (s.payload_length <= 0) return kBadPayloadLength;
    s.payload_checksum = in.read_u32();

    // A table of members rather than a list of addresses built at every call.
    static constexpr String ArchiveSettings::*kTexts[] = {
        &ArchiveSettings::company,       &ArchiveSettings::product,      &ArchiveSettings::start_menu,
        &ArchiveSettings::install_dir,   &ArchiveSettings::version,      &ArchiveSettings::registry_path,
        &ArchiveSettings::licence,       &ArchiveSettings::readme,       &ArchiveSettings::uninstall_subdir,
        &ArchiveSettings::display_name,  &ArchiveSettings::span_prefix};
    for (String ArchiveSettings::*text : kTexts) s.*text = in.read_cstring();
    // The prefix becomes part of a path: only a plain file-name prefix keeps
    // the parts in the stub's own directory.
    if (!is_plain_file_name_prefix(s.span_prefix)) return kBlankSpanPrefix;

    s.title_colour = in.read_u32();
    s.top_colour = in.read_u32();
    s.bottom_colour = in.read_u32();
    const int32_t bitmap_length = in.read_i32();
    if (bitmap_length > 0) {
        if (bitmap_length > in.remaining()) {
            in.seek(in.size());  // the bitmap runs past the block: all that follows is zero
        } else {
            bitmap.offset = in.position();
            bitmap.length = bitmap_length;
            in.seek(in.position() + bitmap_length);
        }
    }
    if (s.flags & kFlagMustExist) s.master_product = in.read_cstring();
    for (String& batch : s.batches) batch = in.read_cstring();
    s.expiration_day = static_cast<int8_t>(in.read_u8());
    s.expiration_month = static_cast<int8_t>(in.read_u8());
    s.expiration_year = static_cast<int16_t>(in.read_u16());

    const int language_count = in.read_u8();
    if (language_count == 0) return kNoLanguages;
    s.string_count = in.read_i32();
    if (s.string_count < 1 || s.string_count > kMaxStrings) return kBadStringCount;
    for (int i = 0; i < language_count; ++i) s.languages.add(in.read_cstring());
    const int64_t text_count = static_cast<int64_t>(s.string_count) * language_count;
    s.texts.reserve(static_cast<int32_t>(text_count < in.remaining() ? text_count : in.remaining() + 1));
    for (int32_t i = 0; i < s.string_count * language_count; ++i) {
        if (in.at_end()) return kBadEndMarker;  // the marker would read as 0
        s.texts.add(in.read_cstring());
    }
    result.strings_read = true;
    if (in.read_u32() != kSettingsEndMarker) return kBadEndMarker;
    return 0;
}

// Replaces a packed block by its unpacked bytes. A block that is not a packed
// stream, or one that fails to decode, is left as it is. The installer's
// piecewise decoder serves here too, so that the stub carries one decoder.
void unpack_block(String& block) {
    StreamDecoder decoder(block.bytes(), block.length());
    if (!decoder.has_header() || decoder.declared_length() >= String::kMaxLength) return;
    String unpacked;
    while (decoder.fill(StreamDecoder::kMaxWant) && decoder.available() > 0) {
        unpacked.append(reinterpret_cast<const char*>(decoder.data()), static_cast<int32_t>(decoder.available()));
        decoder.consume(decoder.available());
    }
    if (decoder.finished()) block = static_cast<String&&>(unpacked);
}

// Moves the bitmap's bytes to the start of the block and hands the block
// over as the bitmap, so that a large bitmap never exists twice.
void take_bitmap(String& block, const BlockSpan& span, String& bitmap) {
    std::memmove(block.data(), block.data() + span.offset, static_cast<size_t>(span.length));
    block.set_length(span.length);
    bitmap = static_cast<String&&>(block);
}

}  // namespace

SettingsReadResult read_settings_block(const uint8_t* stored, int32_t length, uint32_t key) {
    return read_settings_block(String(reinterpret_cast<const char*>(stored), length), key);
}

SettingsReadResult read_settings_block(String&& stored, uint32_t key) {
    SettingsReadResult result;
    read_settings_block(static_cast<String&&>(stored), key, result);
    return result;
}

void read_settings_block(String&& stored, uint32_t key, SettingsReadResult& result) {
    String block(static_cast<String&&>(stored));
    scramble_settings(block, key);
    unpack_block(block);

    ByteCursor in(block.bytes(), block.length());
    result.settings.flags = in.read_u32();
    result.decoded_checksum = archive_checksum(block.bytes(), block.length());
    if ((result.settings.flags & kFlagUseChecksums) && result.decoded_checksum != key) {
        result.error = kSettingsChecksum;
        return;
    }
    BlockSpan bitmap;
    result.error = read_fields(in, result, bitmap);
    if (bitmap.length > 0) take_bitmap(block, bitmap, result.settings.bitmap);
}

}  // namespace crw::archive
