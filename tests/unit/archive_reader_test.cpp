/*
 * Builds small x64 PE images in memory, adds an archive section with the project's writer and
 * checks what the reader makes of the result. fake_stub supplies the image, build appends a
 * one-record archive, and open finds the section and then reads its header. The tests cover the
 * way back to the original stub, single damaged fields, the optional stub checksum and a medium
 * too small for the archive. Their expected offsets depend on the layout that fake_stub produces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "core/byte_cursor.h"
#include "core/checksum.h"

using namespace crw;
using namespace crw::archive;

namespace {

constexpr int kPe = 0x80;
constexpr int kOptionalSize = 0xF0;
// Signature and file header take 24 bytes, so the table starts at 128 + 24 + 240 = 392. Entries
// are 40 bytes long, which puts the writer's entry after four others at 392 + 160 = 552.
constexpr int kTable = kPe + 24 + kOptionalSize;

// A minimal PE32+ image with `sections` sections of one page each.
String fake_stub(int sections = 4) {
    // Room in the header area for the table and one more entry.
    const int headers = (kTable + (sections + 1) * 40 + 0xFFF) / 0x1000 * 0x1000;
    // The header area is rounded up to whole pages: 4 sections need 392 + 5 * 40 = 592 bytes and
    // get 4096, 98 need 4352 and get 8192. With 4 sections the image is 20480 bytes long.
    String image;
    image.set_length(headers + 0x1000 * sections);
    std::memset(image.data(), 0, static_cast<size_t>(image.length()));
    uint8_t* p = image.bytes();
    p[0] = 'M';
    p[1] = 'Z';
    store_u32(p + 0x3C, kPe);
    std::memcpy(p + kPe, "PE\0\0", 4);
    store_u16(p + kPe + 4, 0x8664);
    store_u16(p + kPe + 6, static_cast<uint16_t>(sections));
    store_u16(p + kPe + 20, kOptionalSize);
    store_u16(p + kPe + 24, 0x20B);
    store_u32(p + kPe + 32, 0x3000);                       // SizeOfInitializedData
    store_u32(p + kPe + 80, headers + 0x1000 * sections);  // SizeOfImage
    const char* names[] = {".text", ".data", ".rdata", ".rsrc", ".reloc", ".tls"};
    for (int i = 0; i < sections; ++i) {
        uint8_t* e = p + kTable + i * 40;
        std::memcpy(e, names[i % 6], std::strlen(names[i % 6]));
        store_u32(e + 8, 0x1000);
        store_u32(e + 12, headers + 0x1000 * i);
        store_u32(e + 16, 0x1000);
        store_u32(e + 20, headers + 0x1000 * i);
        // The marks differ from section to section, so a page restored to the wrong place would
        // show in the comparison with the stub.
        for (int b = 0; b < 0x1000; b += 97) p[headers + 0x1000 * i + b] = static_cast<uint8_t>(i + b);
    }
    return image;
}

ArchiveSettings minimal_settings(uint32_t flags) {
    ArchiveSettings s;
    s.flags = flags;
    s.data_lengths.add(3);
    // A starting value only; build and the small-media test replace it with the real payload
    // length.
    s.payload_length = 40;
    s.product = "Demo";
    s.span_prefix = "Disk";
    s.languages.add("English");
    s.string_count = 1;
    s.texts.add("Demo");
    return s;
}

String build(const String& stub, uint32_t flags = kFlagUseChecksums) {
    ArchiveSettings s = minimal_settings(flags);
    String payload;
    FileRecord r;
    r.name = "a.txt";
    r.data = "abc";
    write_file_record(payload, r);
    s.payload_length = payload.length();
    s.payload_checksum = payload.checksum();
    PreparedSettings prepared = prepare_settings_block(write_settings_block(s), nullptr);
    ArchiveParts parts;
    EXPECT_EQ(assemble_archive(stub, prepared, payload, kNoSpanningMediaSize, parts),
              AppendStatus::Ok);
    EXPECT_EQ(parts.remainder.length(), 0);
    return parts.first_file;
}

// The section must be found first, because the header is read at its raw offset. If that fails,
// header stays as it was. The stub checksum is not compared here.
OpenResult open(const String& file, ArchiveHeader& header, SectionLocation& where) {
    MemorySource source(file);
    OpenResult r = find_archive_section(source, where);
    if (r.status != OpenStatus::Ok) return r;
    return read_archive_header(file.bytes() + where.raw_offset, file.length() - where.raw_offset,
                               header);
}

}  // namespace

TEST(ArchiveLayout, WrittenArchiveReadsBackAndRestoresTheStub) {
    const String stub = fake_stub();
    const String file = build(stub);
    EXPECT_EQ(file.length() % 4096, 0);

    SectionLocation where;
    ArchiveHeader header;
    ASSERT_EQ(open(file, header, where).status, OpenStatus::Ok);
    EXPECT_EQ(where.entry_index, 4);
    EXPECT_EQ(where.raw_offset, static_cast<uint32_t>(stub.length()));
    EXPECT_EQ(where.virtual_address, 0x5000u);
    EXPECT_EQ(where.raw_size, 4096u);
    EXPECT_EQ(header.magic, kMagic);
    EXPECT_EQ(header.version, 550u);
    EXPECT_EQ(header.content_length, static_cast<int32_t>(where.virtual_size));

    const uint8_t* p = file.bytes();
    // The writer also patches the stub's own headers: 4 sections become 5, and initialized data
    // and image size each grow by one page.
    EXPECT_EQ(load_u16(p + kPe + 6), 5);
    EXPECT_EQ(load_u32(p + kPe + 32), 0x3000u + 4096u);
    EXPECT_EQ(load_u32(p + kPe + 80), 0x6000u);
    EXPECT_EQ(load_u32(p + kTable + 4 * 40 + 36), kSectionCharacteristics);
    // The sum covers the stub as it stands in the finished file, with the patched headers.
    EXPECT_EQ(header.stub_checksum, archive_checksum(p, stub.length()));

    SettingsReadResult settings = read_settings_block(
        p + where.raw_offset + kHeaderSize, header.settings_length, header.settings_key);
    EXPECT_EQ(settings.error, 0);
    EXPECT_EQ(settings.settings.product, String("Demo"));

    MemorySource source(file);
    String image;
    ASSERT_EQ(build_uninstaller_image(source, where, true, header.stub_checksum, image).status,
              OpenStatus::Ok);
    // The header changes are undone in this image, so it equals the stub from before the append,
    // not the first bytes of the file.
    EXPECT_EQ(image, stub);
}

// Each row overwrites one field. Offset kTable + 160 is the writer's section entry; raw is the
// start of the archive header, with the version at 4, the settings length at 8 and the content
// length at 20.
TEST(ArchiveLayout, DamagedHeadersAndTablesGiveTheirResults) {
    const String good = build(fake_stub());
    const int raw = fake_stub().length();
    struct Case {
        const char* what;
        std::function<void(uint8_t*)> damage;
        OpenStatus status;
        int code;
    } cases[] = {
        {"PE offset 63", [](uint8_t* p) { store_u16(p + 0x3C, 63); }, OpenStatus::Corrupt, 43},
        {"PE offset 4097", [](uint8_t* p) { store_u16(p + 0x3C, 4097); }, OpenStatus::Corrupt, 43},
        {"3 sections", [](uint8_t* p) { store_u16(p + kPe + 6, 3); }, OpenStatus::Corrupt, 44},
        {"100 sections", [](uint8_t* p) { store_u16(p + kPe + 6, 100); }, OpenStatus::Corrupt, 44},
        {"name in capitals", [](uint8_t* p) { std::memcpy(p + kTable + 160, ".KRAT", 5); },
         OpenStatus::NoSection, 0},
        {"raw offset 0", [](uint8_t* p) { store_u32(p + kTable + 160 + 20, 0); },
         OpenStatus::Corrupt, 9},
        {"raw offset past the file", [](uint8_t* p) { store_u32(p + kTable + 160 + 20, 0x7FFFFFF0); },
         OpenStatus::Corrupt, 10},
        {"magic", [raw](uint8_t* p) { p[raw] ^= 1; }, OpenStatus::Corrupt, 20},
        {"version 549", [raw](uint8_t* p) { store_u32(p + raw + 4, 549); },
         OpenStatus::VersionMismatch, 0},
        {"version 551", [raw](uint8_t* p) { store_u32(p + raw + 4, 551); },
         OpenStatus::VersionMismatch, 0},
        {"settings length 0", [raw](uint8_t* p) { store_u32(p + raw + 8, 0); }, OpenStatus::Corrupt, 22},
        {"settings past the section", [raw](uint8_t* p) { store_u32(p + raw + 8, 0x100000); },
         OpenStatus::Corrupt, 22},
        {"negative content", [raw](uint8_t* p) { store_u32(p + raw + 20, 0x80000000u); },
         OpenStatus::Corrupt, 45},
    };
    for (const Case& c : cases) {
        String file = good;
        c.damage(file.bytes());
        SectionLocation where;
        ArchiveHeader header;
        OpenResult r = open(file, header, where);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
    }
    // 4 and 99 sections are accepted: with 99 the writer's own section makes 100.
    EXPECT_EQ(build(fake_stub(98)).length() % 4096, 0);
    String ninety_nine = fake_stub(99);
    int64_t first = 0;
    // The writer takes 99 sections and makes 100, which the reader then refuses with the same code
    // as the 100-section row.
    EXPECT_EQ(append_archive_section(ninety_nine, 10, kNoSpanningMediaSize, first), AppendStatus::Ok);
    SectionLocation where;
    MemorySource source(ninety_nine);
    EXPECT_EQ(find_archive_section(source, where).code, 44);
}

TEST(ArchiveLayout, StubChecksumIsVerifiedOnlyWithTheFlag) {
    for (uint32_t flags : {0u, static_cast<uint32_t>(kFlagUseChecksums)}) {
        String file = build(fake_stub(), flags);
        // Offset 0x40 lies between the PE offset field at 0x3C and the PE header at 0x80, so open
        // reads nothing from it and still succeeds.
        file.data()[0x40] ^= 0x5A;  // inside the DOS stub area
        SectionLocation where;
        ArchiveHeader header;
        ASSERT_EQ(open(file, header, where).status, OpenStatus::Ok);
        MemorySource source(file);
        String image;
        // The caller decides whether the sum is compared: with it the changed byte gives code 40,
        // without it 0.
        OpenResult r = build_uninstaller_image(source, where, flags != 0, header.stub_checksum, image);
        EXPECT_EQ(r.code, flags ? 40 : 0);
    }
}

TEST(ArchiveLayout, SmallMediaPutsTheRestInTheRemainder) {
    const String stub = fake_stub();
    ArchiveSettings s = minimal_settings(0);
    String payload;
    payload.set_length(20000);
    std::memset(payload.data(), 'p', 20000);
    s.payload_length = payload.length();
    PreparedSettings prepared = prepare_settings_block(write_settings_block(s), nullptr);
    ArchiveParts parts;
    // 20480 + 8192 + 100 = 28772 bytes, so two pages of content fit and the spare 100 bytes stay
    // unused.
    const int64_t media = stub.length() + 8192 + 100;
    ASSERT_EQ(assemble_archive(stub, prepared, payload, media, parts), AppendStatus::Ok);
    EXPECT_EQ(parts.first_file.length(), stub.length() + 8192);
    // The content is the 24-byte header, the settings and the 20000 payload bytes; what the first
    // file's 8192 do not cover must all be here.
    EXPECT_EQ(parts.remainder.length(), 24 + prepared.stored.length() + 20000 - 8192);
    // The header's content length counts just the bytes held in this file, not the whole archive.
    EXPECT_EQ(load_u32(parts.first_file.bytes() + stub.length() + 20), 8192u);
}
