// Reads a built archive back with the stub's own readers: section, header,
// settings block, the payload joined from its continuation files, and the
// file records.
#pragma once
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_settings.h"
#include "archive/file_records.h"
#include "archive/spanning.h"
#include "codec/decoder.h"
#include "core/string.h"

namespace crw::test {

struct ReadBackFile {
    std::string name;
    uint32_t type = 0;
    uint32_t flags = 0;
    std::string data;
    std::string text;
    std::string icon;
};

struct ReadBack {
    bool ok = false;
    std::string error;
    archive::ArchiveHeader header;
    archive::ArchiveSettings settings;
    int32_t parts = 0;
    std::vector<ReadBackFile> files;
};

// `first` is output file 1's bytes; `directory` the folder of the
// continuation files (a path the file layer reads).
inline ReadBack read_back(const std::string& first, const String& directory) {
    using namespace archive;
    ReadBack rb;
    String bytes(first.data(), static_cast<int32_t>(first.size()));
    MemorySource source(bytes);
    SectionLocation where;
    if (find_archive_section(source, where).status != OpenStatus::Ok) return rb.error = "no section", rb;
    const uint8_t* section = bytes.bytes() + where.raw_offset;
    const int64_t section_size = bytes.length() - where.raw_offset;
    if (read_archive_header(section, section_size, rb.header).status != OpenStatus::Ok) return rb.error = "header", rb;
    SettingsReadResult settings = read_settings_block(section + kHeaderSize, rb.header.settings_length,
                                                      rb.header.settings_key);
    if (settings.error) return rb.error = "settings " + std::to_string(settings.error), rb;
    rb.settings = settings.settings;
    const int64_t held = rb.header.content_length - kHeaderSize - rb.header.settings_length;
    String payload;
    JoinResult joined = join_payload(section + kHeaderSize + rb.header.settings_length, held, directory,
                                     rb.settings.span_prefix, rb.settings.payload_length, payload);
    if (joined.status != JoinStatus::Ok) return rb.error = "join", rb;
    rb.parts = joined.parts;
    if (payload.checksum() != rb.settings.payload_checksum) return rb.error = "payload checksum", rb;
    if ((rb.settings.flags & kFlagPacked) && !decompress_string(payload)) return rb.error = "unpack", rb;
    FileRecordReader reader(payload.bytes(), payload.length(), rb.settings.data_lengths, true);
    while (!reader.done()) {
        FileRecordView view;
        if (int code = reader.next(view)) return rb.error = "record " + std::to_string(code), rb;
        rb.files.push_back({view.name.c_str(), view.type, view.flags,
                            std::string(reinterpret_cast<const char*>(view.data), static_cast<size_t>(view.length)),
                            view.text.c_str(), view.icon.c_str()});
    }
    rb.ok = true;
    return rb;
}

}  // namespace crw::test
