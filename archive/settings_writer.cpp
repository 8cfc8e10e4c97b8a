/*
 * Serialises the settings into the plain byte layout that read_settings_block parses once it has
 * unscrambled and unpacked its input. The layout carries no field tags, so the order and width of
 * every write must match read_fields; one field out of step shifts all that follow it.
 */
#include "archive/archive_settings.h"
#include "core/byte_cursor.h"

namespace crw::archive {

void put_date_time(String& out, const DateTimeRecord& d) {
    for (int32_t v : {d.year, d.month, d.day, d.hour, d.minute, d.second})
        put_u32(out, static_cast<uint32_t>(v));
}

String write_settings_block(const ArchiveSettings& s) {
    String out;
    put_u32(out, s.flags);
    put_date_time(out, s.stub_date);
    put_u32(out, static_cast<uint32_t>(s.data_lengths.size()));
    for (int32_t length : s.data_lengths) put_u32(out, static_cast<uint32_t>(length));
    put_u32(out, static_cast<uint32_t>(s.payload_length));
    put_u32(out, s.payload_checksum);
    for (const String* text : {&s.company, &s.product, &s.start_menu, &s.install_dir, &s.version,
                               &s.registry_path, &s.licence, &s.readme, &s.uninstall_subdir,
                               &s.display_name, &s.span_prefix})
        put_cstring(out, *text);
    put_u32(out, s.title_colour);
    put_u32(out, s.top_colour);
    put_u32(out, s.bottom_colour);
    // The length goes first even for an empty bitmap: the reader takes 0 as "no bytes follow".
    put_u32(out, static_cast<uint32_t>(s.bitmap.length()));
    out.append(s.bitmap);
    // The reader tests the same flag, so the string must be absent when the flag is clear.
    if (s.flags & kFlagMustExist) put_cstring(out, s.master_product);
    for (const String& batch : s.batches) put_cstring(out, batch);
    put_u8(out, static_cast<uint8_t>(s.expiration_day));
    put_u8(out, static_cast<uint8_t>(s.expiration_month));
    put_u16(out, static_cast<uint16_t>(s.expiration_year));
    put_u8(out, static_cast<uint8_t>(s.languages.size()));
    // The reader expects string_count texts for each language: 3 strings in 2 languages need 6
    // entries in texts.
    put_u32(out, static_cast<uint32_t>(s.string_count));
    for (const String& language : s.languages) put_cstring(out, language);
    for (const String& text : s.texts) put_cstring(out, text);
    put_u32(out, kSettingsEndMarker);
    return out;
}

}  // namespace crw::archive
