// Hand-written bytes laid out field by field from the archive format's
// tables, read by the project's reader: a field-order mistake made the same
// way in the writer and the reader cannot pass here.
#include <gtest/gtest.h>

#include <initializer_list>

#include "archive/archive_settings.h"
#include "archive/file_records.h"
#include "core/checksum.h"

using namespace crw;
using namespace crw::archive;

namespace {

// Bytes from a list of small pieces: numbers are written out by hand below.
String bytes(std::initializer_list<uint8_t> list) {
    String out;
    for (uint8_t b : list) out.append_char(static_cast<char>(b));
    return out;
}

}  // namespace

TEST(ArchiveLayoutFixture, ChecksumStartValueAndSums) {
    EXPECT_EQ(kChecksumStart, 0x5A17C0DEu);
    struct Case {
        String data;
        uint32_t sum;
    } cases[] = {
        {String(), 0x5A17C0DEu},
        {bytes({0x61, 0x62, 0x63}), 0x5A17C207u},              // start + 0x61 + 0x62 + 0x63 + 3
        {bytes({0x61, 0x62, 0x63, 0x64}), 0xBE7B2343u},        // start + 0x64636261 + 4
        {bytes({0x61, 0x62, 0x63, 0x64, 0xFF}), 0xBE7B2343u},  // + (-1) + 5
    };
    for (const Case& c : cases) EXPECT_EQ(c.data.checksum(), c.sum) << c.data.length();
}

TEST(ArchiveLayoutFixture, SettingsBlockFieldByField) {
    // Key 0 leaves the block as it is; no UseChecksums flag, so the key is
    // not compared.
    const String block = bytes({
        0x04, 0x20, 0x00, 0x00,                                  // flags 0x2004
        0xEA, 0x07, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0,               // stub date 2026-12-01
        9, 0, 0, 0, 30, 0, 0, 0, 5, 0, 0, 0,                     //   09:30:05
        0x02, 0x00, 0x00, 0x00,                                  // file count 2
        0x03, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00,          // data lengths 3, 272
        0x2E, 0x01, 0x00, 0x00,                                  // payload length 302
        0x78, 0x56, 0x34, 0x12,                                  // payload checksum
        'K', 0, 'P', 0, 'S', 0, 'D', 0, '1', 0, 'R', 0,          // company .. registry path
        'L', 0, 'M', 0, 'U', 0, 'N', 0, 'D', 'i', 's', 'k', 0,   // licence .. prefix
        0x01, 0x02, 0x03, 0x00,                                  // title colour
        0x04, 0x05, 0x06, 0x00,                                  // top colour
        0x07, 0x08, 0x09, 0x00,                                  // bottom colour
        0x02, 0x00, 0x00, 0x00, 'B', 'M',                        // bitmap of 2 bytes
        'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0,                  // five batches
        0x1F, 0x0C, 0xE7, 0x07,                                  // expires 31 12 2023
        0x01,                                                    // one language
        0x02, 0x00, 0x00, 0x00,                                  // two strings
        'E', 'n', 0,                                             // language name
        't', '0', 0, 't', '1', 0,                                // texts
        'T', 'A', 'R', 'K',                                      // end marker
    });
    const SettingsReadResult r = read_settings_block(block.bytes(), block.length(), 0);
    ASSERT_EQ(r.error, 0);
    const ArchiveSettings& s = r.settings;
    EXPECT_EQ(s.flags, 0x2004u);
    EXPECT_TRUE((s.stub_date == DateTimeRecord{2026, 12, 1, 9, 30, 5}));
    ASSERT_EQ(s.data_lengths.size(), 2);
    EXPECT_EQ(s.data_lengths[0], 3);
    EXPECT_EQ(s.data_lengths[1], 272);
    EXPECT_EQ(s.payload_length, 302);
    EXPECT_EQ(s.payload_checksum, 0x12345678u);
    const String* texts[] = {&s.company, &s.product, &s.start_menu, &s.install_dir, &s.version,
                             &s.registry_path, &s.licence, &s.readme, &s.uninstall_subdir,
                             &s.display_name, &s.span_prefix};
    const char* expected[] = {"K", "P", "S", "D", "1", "R", "L", "M", "U", "N", "Disk"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(*texts[i], String(expected[i])) << i;
    EXPECT_EQ(s.title_colour, 0x00030201u);
    EXPECT_EQ(s.top_colour, 0x00060504u);
    EXPECT_EQ(s.bottom_colour, 0x00090807u);
    EXPECT_EQ(s.bitmap, String("BM"));
    const char* batches[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < kBatchCount; ++i) EXPECT_EQ(s.batches[i], String(batches[i])) << i;
    EXPECT_EQ(s.expiration_day, 31);
    EXPECT_EQ(s.expiration_month, 12);
    EXPECT_EQ(s.expiration_year, 2023);
    ASSERT_EQ(s.languages.size(), 1);
    EXPECT_EQ(s.languages[0], String("En"));
    EXPECT_EQ(s.string_count, 2);
    EXPECT_EQ(s.text(0, 0), String("t0"));
    EXPECT_EQ(s.text(1, 0), String("t1"));
    EXPECT_EQ(kSettingsEndMarker, 0x4B524154u);
}

TEST(ArchiveLayoutFixture, FileRecordFieldByField) {
    const String payload = bytes({
        'a', '.', 't', 'x', 't', 0,                 // name
        0x01, 0x00, 0x00, 0x00,                     // type 1 Shared
        0x29, 0x00, 0x00, 0x00,                     // flags: desktop, mode 8, Leave
        'a', 'b', 'c',                              // data (3 bytes from the settings)
        0x07, 0xC2, 0x17, 0x5A,                     // checksum of "abc"
        0xE6, 0x07, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0,  // date 2022-02-28
        23, 0, 0, 0, 59, 0, 0, 0, 58, 0, 0, 0,      //   23:59:58
        'T', 0,                                     // text
        'i', '.', 'i', 'c', 'o', 0,                 // icon (a shortcut bit is set)
    });
    Array<int32_t> lengths;
    lengths.add(3);
    FileRecordReader reader(payload.bytes(), payload.length(), lengths, true);
    FileRecordView r;
    ASSERT_EQ(reader.next(r), 0);
    EXPECT_EQ(r.name, String("a.txt"));
    EXPECT_EQ(r.type, static_cast<uint32_t>(kTypeShared));
    EXPECT_EQ(r.flags, 0x29u);
    EXPECT_EQ(r.install_mode(), static_cast<uint32_t>(kModeOverwriteOnly));
    EXPECT_EQ(String(reinterpret_cast<const char*>(r.data), r.length), String("abc"));
    EXPECT_EQ(r.checksum, 0x5A17C207u);
    EXPECT_TRUE((r.date == DateTimeRecord{2022, 2, 28, 23, 59, 58}));
    EXPECT_EQ(r.text, String("T"));
    EXPECT_TRUE(r.has_icon);
    EXPECT_EQ(r.icon, String("i.ico"));
    EXPECT_EQ(reader.position(), payload.length());
    EXPECT_TRUE(reader.done());
}
