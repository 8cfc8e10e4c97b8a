/*
 * Checks how bitmaps held in memory without the 14-byte file header are parsed, loaded and saved.
 * Two builders assemble well-formed images byte by byte, one with the 40-byte header and one with
 * the 12-byte header. The layout test reads such images as they are, and the refusal test cuts
 * them or changes a single field. The file test sends one image through save and load, then edits
 * the saved header to see which claims are believed. Expected offsets are worked out by hand, so a
 * change to a builder must be matched in the tables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/byte_cursor.h"
#include "core/file_system.h"
#include "stub/dib_bitmap.h"

using namespace crw;
using namespace crw::stub;

namespace {

// A 40-byte-header bitmap: `colours_used` as stored, rows of `width` pixels.
String info_bitmap(int32_t width, int32_t height, uint16_t bits, uint32_t colours_used,
                   int64_t colour_entries, uint32_t compression = 0) {
    String b;
    // The order of these writes fixes the offsets that the refusal test patches: header size at 0,
    // width at 4, height at 8, colours used at 32.
    put_u32(b, 40);
    put_u32(b, static_cast<uint32_t>(width));
    put_u32(b, static_cast<uint32_t>(height));
    put_u16(b, 1);
    put_u16(b, bits);
    put_u32(b, compression);
    put_u32(b, 0);
    put_u32(b, 0);
    put_u32(b, 0);
    put_u32(b, colours_used);
    put_u32(b, 0);
    for (int64_t i = 0; i < colour_entries * 4; ++i) b.append_char(static_cast<char>(i));
    // Rows are padded to whole 4-byte units: width 3 at 8 bits gives (24 + 31) / 32 * 4 = 4 bytes,
    // and width 9 at 1 bit gives 4 as well.
    const int64_t stride = (int64_t{width} * bits + 31) / 32 * 4;
    // A negative height marks top-down rows, so the row count is its magnitude. It is widened
    // before the negation because -2^31 has no positive counterpart in 32 bits.
    const int64_t rows = height < 0 ? -int64_t{height} : height;
    for (int64_t i = 0; i < stride * rows; ++i) b.append_char('\x5a');
    return b;
}

String core_bitmap(uint16_t width, uint16_t height, uint16_t bits) {
    String b;
    put_u32(b, 12);
    put_u16(b, width);
    put_u16(b, height);
    put_u16(b, 1);
    put_u16(b, bits);
    // This header has no colours-used field, so the table is always full for the depth, with 3
    // bytes per entry: 4 bits give 16 * 3 = 48 bytes, 24 bits give none.
    const int64_t entries = bits < 24 ? (1 << bits) : 0;
    for (int64_t i = 0; i < entries * 3; ++i) b.append_char('\x11');
    const int64_t stride = (int64_t{width} * bits + 31) / 32 * 4;
    for (int64_t i = 0; i < stride * height; ++i) b.append_char('\x22');
    return b;
}

DibLayout describe(const String& data) { return describe_bitmap(data.bytes(), data.length()); }

}  // namespace

TEST(StubDibBitmap, LayoutOfValidHeaders) {
    struct Case {
        const char* what;
        String data;
        int32_t header;
        int64_t colours;
        int64_t pixel_offset;
    } cases[] = {
        {"40-byte, 8 bpp, colours used 0", info_bitmap(3, 2, 8, 0, 256), 40, 256, 1064},
        {"40-byte, 8 bpp, colours used 16", info_bitmap(3, 2, 8, 16, 16), 40, 16, 104},
        {"40-byte, 24 bpp", info_bitmap(5, 3, 24, 0, 0), 40, 0, 40},
        {"40-byte, 1 bpp", info_bitmap(9, 1, 1, 0, 2), 40, 2, 48},
        {"40-byte, top-down rows", info_bitmap(4, -4, 32, 0, 0), 40, 0, 40},
        {"12-byte, 8 bpp", core_bitmap(3, 2, 8), 12, 256, 12 + 768},
        {"12-byte, 4 bpp", core_bitmap(7, 7, 4), 12, 16, 12 + 48},
        {"12-byte, 24 bpp", core_bitmap(2, 2, 24), 12, 0, 12},
    };
    for (const Case& c : cases) {
        DibLayout layout = describe(c.data);
        ASSERT_TRUE(layout.valid) << c.what;
        EXPECT_EQ(layout.header_size, c.header) << c.what;
        EXPECT_EQ(layout.colour_count, c.colours) << c.what;
        EXPECT_EQ(layout.pixel_offset, c.pixel_offset) << c.what;
        // Header, table and pixels must account for the whole image: 3 x 2 at 8 bits is 40 + 1024
        // + 8 = 1072 bytes.
        EXPECT_EQ(layout.pixel_offset + layout.pixel_bytes, c.data.length()) << c.what;
    }
}

TEST(StubDibBitmap, DamagedOrUnsupportedDataIsRefused) {
    String good = info_bitmap(3, 2, 8, 0, 256);
    auto cut = [](const String& s, int32_t length) { return s.substr(0, length); };
    // Overwrites one 32-bit field of an otherwise good image, so that a refusal can only come from
    // that field. The large values probe arithmetic: 0x40000000 colours times 4 bytes is 2^32,
    // which would wrap to 0 in 32 bits.
    auto patched = [](String s, int offset, uint32_t value) {
        store_u32(s.bytes() + offset, value);
        return s;
    };
    struct Case {
        const char* what;
        String data;
    } cases[] = {
        {"empty", String()},
        {"12 bytes only", cut(good, 12)},
        {"header size 16", patched(good, 0, 16)},
        {"header size 108", patched(good, 0, 108)},
        {"last pixel byte missing", cut(good, good.length() - 1)},
        {"colour table cut", cut(good, 40 + 100)},
        {"colours used beyond the data", patched(good, 32, 0x40000000)},
        {"colours used near 2^32", patched(good, 32, 0xFFFFFFFF)},
        {"width 0", patched(good, 4, 0)},
        {"negative width", patched(good, 4, 0xFFFFFFFF)},
        {"huge width", patched(good, 4, 0x7FFFFFFF)},
        {"height 0", patched(good, 8, 0)},
        {"height -2^31", patched(good, 8, 0x80000000)},
        {"RLE compression", info_bitmap(3, 2, 8, 0, 256, 1)},
        {"3 bits per pixel", info_bitmap(3, 2, 3, 0, 8)},
        {"core header, pixels cut", cut(core_bitmap(3, 2, 8), 12 + 768 + 3)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(describe(c.data).valid) << c.what;
        // Loading must agree with the layout check, and a refused load must leave the bitmap
        // empty.
        DibBitmap bitmap;
        EXPECT_FALSE(bitmap.load_from_memory(c.data.bytes(), c.data.length())) << c.what;
        EXPECT_TRUE(bitmap.empty()) << c.what;
    }
}

TEST(StubDibBitmap, FileRoundTripAndFileHeaderChecks) {
    const std::string dir = ::testing::TempDir();
    const String path = (dir + "crw-dib-round-trip.bmp").c_str();
    String data = info_bitmap(3, 2, 8, 0, 256);
    DibBitmap bitmap;
    ASSERT_TRUE(bitmap.load_from_memory(data.bytes(), data.length()));
    ASSERT_TRUE(bitmap.save_to_file(path));

    String file;
    ASSERT_TRUE(read_whole_file(path, file));
    ASSERT_EQ(file.length(), data.length() + 14);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(load_u32(file.bytes() + 2), static_cast<uint32_t>(data.length() + 14));
    EXPECT_EQ(load_u32(file.bytes() + 6), 0u);
    // The file header counts pixels from the start of the file, hence the 14 bytes on top of the
    // layout's own offset of 1064.
    EXPECT_EQ(load_u32(file.bytes() + 10), 1064u + 14u);

    DibBitmap again;
    ASSERT_TRUE(again.load_from_file(path));
    // Loading strips the file header again, so the data equals the original image byte for byte.
    EXPECT_TRUE(again.data() == data);

    // A file header that claims more than the file holds, a wrong signature
    // and a total size below the header are refused; trailing bytes beyond
    // the total size are ignored.
    struct Case {
        const char* what;
        String bytes;
        bool loads;
    } cases[] = {
        {"total size too large", [&] { String f = file; store_u32(f.bytes() + 2, f.length() + 1); return f; }(), false},
        {"total size 0xFFFFFFFF", [&] { String f = file; store_u32(f.bytes() + 2, 0xFFFFFFFF); return f; }(), false},
        {"total size below 14", [&] { String f = file; store_u32(f.bytes() + 2, 3); return f; }(), false},
        {"signature BA", [&] { String f = file; f.data()[1] = 'A'; return f; }(), false},
        {"file header only", file.substr(0, 14), false},
        {"trailing bytes", file + "trailing", true},
    };
    // The variants are written to one path in turn, each replacing the last. The claimed size of 3
    // matters because 3 - 14 would wrap to a huge length in unsigned arithmetic.
    for (const Case& c : cases) {
        ASSERT_TRUE(write_whole_file(path, c.bytes)) << c.what;
        DibBitmap loaded;
        EXPECT_EQ(loaded.load_from_file(path), c.loads) << c.what;
        if (c.loads) {
            EXPECT_TRUE(loaded.data() == data) << c.what;
        }
    }
    DibBitmap missing;
    EXPECT_FALSE(missing.load_from_file((dir + "crw-no-such-file.bmp").c_str()));
    EXPECT_FALSE(DibBitmap().save_to_file(path));  // an empty bitmap writes nothing
    std::remove(path.c_str());
}
