#include <gtest/gtest.h>

#include "archive/archive_settings.h"
#include "archive/archive_writer.h"
#include "codec/packed_stream.h"
#include "core/byte_cursor.h"
#include "core/checksum.h"

using namespace crw;
using namespace crw::archive;

namespace {

// The texts, lengths and counts agree with each other, so the reader accepts this as it stands.
// Tests that expect an error rely on that: whatever they change is then the only cause.
ArchiveSettings sample_settings() {
    ArchiveSettings s;
    s.flags = kFlagUninstallable | kFlagPacked | kFlagGradientFill | kFlagMustExist |
              kFlagUseChecksums;
    s.stub_date = {2026, 12, 14, 15, 42, 7};
    s.data_lengths.add(10);
    // A length of zero is valid, as for an empty file; the reader refuses only negative ones,
    // which the damage table checks on this same entry.
    s.data_lengths.add(0);
    s.payload_length = 77;
    s.payload_checksum = 0xDEADBEEF;
    s.company = "Keldane";
    s.product = "Orrery";
    s.start_menu = "Keldane\\Orrery";
    s.install_dir = "<os>\\Orrery";
    s.version = "1.2";
    s.registry_path = "HKEY_LOCAL_MACHINE\\Software\\Keldane\\Orrery";
    s.licence = "You agree.";
    s.readme = "Read me.";
    s.uninstall_subdir = "Uninstall";
    s.display_name = "Orrery 1.2";
    s.span_prefix = "Disk";
    s.title_colour = 0x00FFFFFF;
    s.top_colour = 0x00FF0000;
    s.bottom_colour = 0x00000080;
    // The length is given because the data holds zero bytes; taken as a C string it would end
    // after the first byte.
    s.bitmap = String("\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0\x10\x20\x30\0", 16);
    s.master_product = "Base";
    // The loop below reads kBatchCount entries, so this array must hold at least that many. The
    // empty third entry shows that an unused batch keeps its place between filled ones.
    const char* batches[] = {"echo 1", "echo 2", "", "echo 4", "echo 5"};
    for (int i = 0; i < kBatchCount; ++i) s.batches[i] = batches[i];
    s.expiration_day = 31;
    s.expiration_month = 12;
    s.expiration_year = 2030;
    s.languages.add("English");
    s.languages.add("Deutsch");
    s.string_count = 3;
    // There must be string_count times languages texts, here 3 x 2 = 6, with the two languages of
    // one string side by side ("Error", "Fehler"). Empty texts count as well.
    for (const char* t : {"Orrery 1.2", "Orrery 1.2", "", "", "Error", "Fehler"}) s.texts.add(t);
    return s;
}

// An ASSERT in here leaves only this helper, not the test that called it. The sizes are asserted
// because the loops after them index b with the size of a.
void expect_same(const ArchiveSettings& a, const ArchiveSettings& b) {
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_TRUE(a.stub_date == b.stub_date);
    ASSERT_EQ(a.data_lengths.size(), b.data_lengths.size());
    for (int i = 0; i < a.data_lengths.size(); ++i) EXPECT_EQ(a.data_lengths[i], b.data_lengths[i]);
    EXPECT_EQ(a.payload_length, b.payload_length);
    EXPECT_EQ(a.payload_checksum, b.payload_checksum);
    const String* left[] = {&a.company, &a.product, &a.start_menu, &a.install_dir, &a.version,
                            &a.registry_path, &a.licence, &a.readme, &a.uninstall_subdir,
                            &a.display_name, &a.span_prefix, &a.bitmap, &a.master_product};
    // Both arrays must list the members in the same order, since they are compared by position. A
    // failure names the index: "field 3" is install_dir.
    const String* right[] = {&b.company, &b.product, &b.start_menu, &b.install_dir, &b.version,
                             &b.registry_path, &b.licence, &b.readme, &b.uninstall_subdir,
                             &b.display_name, &b.span_prefix, &b.bitmap, &b.master_product};
    for (size_t i = 0; i < std::size(left); ++i) EXPECT_EQ(*left[i], *right[i]) << "field " << i;
    EXPECT_EQ(a.title_colour, b.title_colour);
    EXPECT_EQ(a.top_colour, b.top_colour);
    EXPECT_EQ(a.bottom_colour, b.bottom_colour);
    for (int i = 0; i < kBatchCount; ++i) EXPECT_EQ(a.batches[i], b.batches[i]);
    EXPECT_EQ(a.expiration_day, b.expiration_day);
    EXPECT_EQ(a.expiration_month, b.expiration_month);
    EXPECT_EQ(a.expiration_year, b.expiration_year);
    ASSERT_EQ(a.languages.size(), b.languages.size());
    for (int i = 0; i < a.languages.size(); ++i) EXPECT_EQ(a.languages[i], b.languages[i]);
    EXPECT_EQ(a.string_count, b.string_count);
    ASSERT_EQ(a.texts.size(), b.texts.size());
    for (int i = 0; i < a.texts.size(); ++i) EXPECT_EQ(a.texts[i], b.texts[i]);
}

// The key is made together with the stored bytes and has to travel with them; the reader cannot
// unscramble the block with another one.
SettingsReadResult round_trip(const ArchiveSettings& s) {
    PreparedSettings prepared = prepare_settings_block(write_settings_block(s), nullptr);
    return read_settings_block(prepared.stored.bytes(), prepared.stored.length(), prepared.key);
}

}  // namespace

TEST(ArchiveSettings, RoundTripReturnsEveryField) {
    ArchiveSettings s = sample_settings();
    SettingsReadResult r = round_trip(s);
    ASSERT_EQ(r.error, 0);
    EXPECT_TRUE(r.strings_read);
    expect_same(s, r.settings);
}

// The key is applied byte by byte from its low end, starting again at each group of four. For
// length 6 the tail is bytes 4 and 5: 0x14 ^ 0x11 = 0x05 and 0x15 ^ 0x22 = 0x37. Lengths 4 and 8
// have no tail, so for them only the way back is checked.
TEST(ArchiveSettings, ScrambleCoversTheLastOneToThreeBytes) {
    for (int length : {4, 5, 6, 7, 8}) {
        String block;
        for (int i = 0; i < length; ++i) block.append_char(static_cast<char>(0x10 + i));
        String scrambled = block;
        scramble_settings(scrambled, 0x44332211);
        const int whole = length / 4 * 4;
        for (int i = whole; i < length; ++i)
            EXPECT_EQ(static_cast<uint8_t>(scrambled[i]),
                      static_cast<uint8_t>((0x10 + i) ^ (0x11 * (i - whole + 1))))
                << "length " << length << " byte " << i;
        // Scrambling is an exclusive or, so a second pass with the same key restores the block.
        scramble_settings(scrambled, 0x44332211);
        EXPECT_EQ(scrambled, block);
    }
}

TEST(ArchiveSettings, WithoutGradientTheColoursStillOccupyTheirPlace) {
    ArchiveSettings s = sample_settings();
    // The colours keep their sample values although the gradient flag is off, so expect_same fails
    // if either side leaves them out. The master product is emptied along with its own flag.
    s.flags &= ~static_cast<uint32_t>(kFlagGradientFill | kFlagMustExist);
    s.master_product = "";
    SettingsReadResult r = round_trip(s);
    ASSERT_EQ(r.error, 0);
    expect_same(s, r.settings);
}

// Each check of the reader, made to fail by one change to a valid block.
TEST(ArchiveSettings, DamagedFieldsGiveTheirCodes) {
    // The damage is done to the settings before they are written, so key and block still match and
    // only the content is wrong. In "texts missing" five texts stand where six are due, so the
    // reader is out of step when it reaches the end marker.
    struct Case {
        const char* what;
        void (*damage)(ArchiveSettings&);
        int code;
    } cases[] = {
        {"no files", [](ArchiveSettings& s) { s.data_lengths.clear(); }, kBadFileCount},
        {"negative data length", [](ArchiveSettings& s) { s.data_lengths[1] = -1; }, kBadDataLength},
        {"empty payload", [](ArchiveSettings& s) { s.payload_length = 0; }, kBadPayloadLength},
        {"blank span prefix", [](ArchiveSettings& s) { s.span_prefix = " \t"; }, kBlankSpanPrefix},
        // The prefix becomes part of the parts' paths: only a plain file-name
        // prefix is accepted.
        {"prefix climbing out", [](ArchiveSettings& s) { s.span_prefix = "..\\..\\x"; },
         kBlankSpanPrefix},
        {"prefix with a directory", [](ArchiveSettings& s) { s.span_prefix = "sub/Disk"; },
         kBlankSpanPrefix},
        {"prefix with a drive", [](ArchiveSettings& s) { s.span_prefix = "C:Disk"; }, kBlankSpanPrefix},
        {"prefix rooted", [](ArchiveSettings& s) { s.span_prefix = "\\Disk"; }, kBlankSpanPrefix},
        {"prefix ..", [](ArchiveSettings& s) { s.span_prefix = ".."; }, kBlankSpanPrefix},
        {"prefix with a wildcard", [](ArchiveSettings& s) { s.span_prefix = "Dis?"; }, kBlankSpanPrefix},
        {"prefix with a control byte", [](ArchiveSettings& s) { s.span_prefix = "Di\x01k"; },
         kBlankSpanPrefix},
        {"no languages", [](ArchiveSettings& s) { s.languages.clear(); s.texts.clear(); }, kNoLanguages},
        {"no strings", [](ArchiveSettings& s) { s.string_count = 0; s.texts.clear(); }, kBadStringCount},
        {"10001 strings", [](ArchiveSettings& s) {
             // The texts grow with the count, to 20002, so that the limit on the count is the only
             // rule broken.
             s.string_count = 10001;
             s.texts.clear();
             for (int i = 0; i < 10001 * 2; ++i) s.texts.add("");
         }, kBadStringCount},
        {"texts missing", [](ArchiveSettings& s) { s.texts.remove(5); }, kBadEndMarker},
    };
    for (const Case& c : cases) {
        ArchiveSettings s = sample_settings();
        // Without the flag kSettingsChecksum is no possible answer, and the code has to come from
        // the check of the field itself.
        s.flags &= ~static_cast<uint32_t>(kFlagUseChecksums);
        c.damage(s);
        EXPECT_EQ(round_trip(s).error, c.code) << c.what;
    }

    // Plain prefixes are accepted.
    for (const char* prefix : {"Disk", "Part 2", "a.b", "X"}) {
        // A fresh sample for each prefix. Spaces and dots within a name pass, while ".." as a
        // whole is refused above.
        ArchiveSettings plain = sample_settings();
        plain.span_prefix = prefix;
        EXPECT_EQ(round_trip(plain).error, 0) << prefix;
    }

    // Exactly 10000 strings are accepted.
    ArchiveSettings s = sample_settings();
    s.string_count = 10000;
    s.texts.clear();
    // Entries 0, 7, 14 and so on are "t" and the others empty, so the limit is tried with a mix of
    // both, 20000 texts in all.
    for (int i = 0; i < 10000 * 2; ++i) s.texts.add(i % 7 ? "" : "t");
    EXPECT_EQ(round_trip(s).error, 0);
}

TEST(ArchiveSettings, ChecksumFlagVerifiesTheDecodedBlock) {
    ArchiveSettings s = sample_settings();
    PreparedSettings prepared = prepare_settings_block(write_settings_block(s), nullptr);
    String stored = prepared.stored;
    // One flipped bit in the stored bytes is one flipped bit after unscrambling, and the checksum
    // has to notice it.
    stored.data()[40] ^= 0x01;
    EXPECT_EQ(read_settings_block(stored.bytes(), stored.length(), prepared.key).error,
              kSettingsChecksum);
    s.flags &= ~static_cast<uint32_t>(kFlagUseChecksums);
    // The flag is part of the block, so the block is written and prepared again and gets a new
    // key. With no checksum to verify, damage at the very end is found by the end marker.
    prepared = prepare_settings_block(write_settings_block(s), nullptr);
    stored = prepared.stored;
    stored.data()[prepared.stored.length() - 2] ^= 0x01;  // inside the end marker
    EXPECT_EQ(read_settings_block(stored.bytes(), stored.length(), prepared.key).error,
              kBadEndMarker);
}

// The block claims 2147483647 files but holds one length, 36 bytes in all. Getting as far as
// kBadPayloadLength shows that the reader stopped at the end of the data and did not reserve room
// by the count.
TEST(ArchiveSettings, HugeCountsInAShortBlockDoNotAllocate) {
    String block;
    put_u32(block, 0);
    for (int i = 0; i < 6; ++i) put_u32(block, 0);
    put_u32(block, 0x7FFFFFFF);  // file count
    put_u32(block, 5);
    // Taken before scrambling, which changes the block in place; afterwards the checksum would be
    // a different number.
    uint32_t key = block.checksum();
    scramble_settings(block, key);
    EXPECT_EQ(read_settings_block(block.bytes(), block.length(), key).error, kBadPayloadLength);
}

TEST(ArchiveSettings, ABlockEndingInsideAFieldStopsTheCountedLoops) {
    // Three bytes remain where a fourth data length should be: the partial
    // read reads zero and leaves nothing, so the loop ends at once.
    String block;
    put_u32(block, 0);
    for (int i = 0; i < 6; ++i) put_u32(block, 0);
    put_u32(block, 0x30000000);  // file count
    put_u32(block, 1);
    put_u32(block, 2);
    put_u32(block, 3);
    block.append("abc", 3);
    uint32_t key = block.checksum();
    scramble_settings(block, key);
    SettingsReadResult r = read_settings_block(block.bytes(), block.length(), key);
    EXPECT_EQ(r.error, kBadPayloadLength);
    // The three whole lengths and at most the zero from the partial read; a longer list would mean
    // that the loop followed the count.
    EXPECT_LE(r.settings.data_lengths.size(), 4);
}

// The first read takes four bytes, low byte first. The second finds only two left, gives zero and
// drops them, which is why read_u8 then returns 0 and not 5.
TEST(ByteCursor, AReadThatDoesNotFitYieldsZeroAndEndsTheData) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    ByteCursor in(bytes, sizeof bytes);
    EXPECT_EQ(in.read_u32(), 0x04030201u);
    EXPECT_EQ(in.read_u32(), 0u);
    EXPECT_FALSE(in.ok());
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(in.read_u8(), 0u);
    EXPECT_EQ(in.read_cstring(), String(""));

    const uint8_t text[] = {'a', 'b', 0, 'c'};
    ByteCursor strings(text, sizeof text);
    EXPECT_EQ(strings.read_cstring(), String("ab"));
    EXPECT_TRUE(strings.ok());
    EXPECT_EQ(strings.read_cstring(), String("c")) << "an unterminated text takes the rest";
    EXPECT_FALSE(strings.ok());
}

// The record holds no length for its data, so whoever reads it must know the size from elsewhere;
// the test passes 2 itself.
TEST(FileRecords, LayoutOfARecord) {
    FileRecord r;
    r.name = "bin\\app.exe";
    r.type = kTypeNormal;
    // The install mode shares one word with the shortcut bits: 1 | 8 gives the 0x9 expected below.
    r.flags = kFileDesktopShortcut | static_cast<uint32_t>(kModeOverwriteOnly);
    r.data = "MZ";
    r.date = {2020, 1, 2, 3, 4, 5};
    r.text = "The app";
    r.icon = "app.ico";
    String payload;
    write_file_record(payload, r);
    ByteCursor in(payload.bytes(), payload.length());
    EXPECT_EQ(in.read_cstring(), r.name);
    EXPECT_EQ(in.read_u32(), kTypeNormal);
    EXPECT_EQ(in.read_u32(), 0x9u);
    EXPECT_EQ(in.read_bytes(2), String("MZ"));
    EXPECT_EQ(in.read_u32(), String("MZ").checksum());
    for (int32_t v : {2020, 1, 2, 3, 4, 5}) EXPECT_EQ(in.read_i32(), v);
    EXPECT_EQ(in.read_cstring(), r.text);
    EXPECT_EQ(in.read_cstring(), r.icon);
    EXPECT_TRUE(in.at_end());
    EXPECT_TRUE(in.ok());

    FileRecord empty;
    empty.name = "zero.dat";
    String p2;
    write_file_record(p2, empty);
    ByteCursor in2(p2.bytes(), p2.length());
    in2.read_cstring();
    // Skips type and flags. With no data in between, the checksum follows at once.
    in2.skip(8);
    EXPECT_EQ(in2.read_u32(), kChecksumStart) << "an empty file's checksum is the start value";
    in2.skip(kDateTimeRecordSize);
    EXPECT_EQ(in2.read_cstring(), String(""));
    EXPECT_TRUE(in2.at_end()) << "no icon field without a shortcut bit";
}

namespace {

// A packed stream of the block written as short literals, then a copy of
// its first four bytes, which the reader must drop again: the unpacked block
// ends in those four bytes past the end marker, which nothing reads.
String literal_stream(const String& block, int32_t declared_extra, uint16_t copy_distance) {
    String stream;
    put_u32(stream, packed::kMagic);
    put_u32(stream, static_cast<uint32_t>(block.length() + packed::kMinCopy + declared_extra));
    for (int32_t at = 0; at < block.length(); at += packed::kValueMask) {
        const int32_t count = block.length() - at < packed::kValueMask ? block.length() - at : packed::kValueMask;
        put_u8(stream, static_cast<uint8_t>(packed::kKindShortLiteral | count));
        stream.append(block.data() + at, count);
    }
    put_u8(stream, static_cast<uint8_t>(packed::kKindCopy | (packed::kMinCopy - packed::kCopyBias)));
    put_u16(stream, static_cast<uint16_t>(copy_distance - packed::kDistanceBias));
    return stream;
}

}  // namespace

TEST(ArchiveSettings, APackedBlockIsReadUnpackedAndADamagedOneAsItIs) {
    ArchiveSettings s = sample_settings();
    s.flags &= ~static_cast<uint32_t>(kFlagUseChecksums);
    const String raw = write_settings_block(s);
    const uint16_t to_start = static_cast<uint16_t>(raw.length());
    struct Case {
        const char* name;
        int32_t declared_extra;
        uint16_t copy_distance;
        bool reads;
    };
    const Case cases[] = {
        {"whole stream", 0, to_start, true},
        {"declares a byte more than it holds", 1, to_start, false},
        {"declares a byte less than it holds", -1, to_start, false},
        {"copy reaching before the output's start", 0, static_cast<uint16_t>(to_start + 1), false},
    };
    for (const Case& c : cases) {
        String stored = literal_stream(raw, c.declared_extra, c.copy_distance);
        const uint32_t key = raw.checksum();
        scramble_settings(stored, key);
        const SettingsReadResult r = read_settings_block(stored.bytes(), stored.length(), key);
        if (c.reads) {
            EXPECT_EQ(r.error, 0) << c.name;
            expect_same(s, r.settings);
        } else {
            // The stream is read as the block itself: its magic is no valid
            // start of settings.
            EXPECT_NE(r.error, 0) << c.name;
        }
    }
}
