/*
 * Builds complete archives on disk, some of them damaged on purpose, and checks what
 * inspect_archive reports: the listing, the exit code, the corruption code and the error text. The
 * fixture's build() serialises the records, optionally packs them, takes length and checksum, adds
 * the settings block and writes the first file and its continuation files. Its hooks change data
 * before or after the checksums are taken, and damage() edits the finished file, so a test can
 * choose which check fails first. The field() helper picks single values out of the text listing.
 * The last test runs the command-line tool as a separate process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "archive/archive_writer.h"
#include "archive/spanning.h"
#include "codec/encoder.h"
#include "core/byte_cursor.h"
#include "core/file.h"
#include "pe_test_image.h"
#include "tools/inspector/archive_inspection.h"

using namespace crw;
using namespace crw::archive;
using crw::inspector::inspect_archive;
using crw::inspector::Inspection;

namespace {

constexpr int32_t kStubLength = 8192;

String test_stub() {
    crw::testing::TestPeOptions options;
    // A 64-byte icon is enough, as no test here replaces it. The padding fixes the stub's length,
    // so the archive section starts at file offset 8192 and the tests can reach its fields by
    // constant offsets.
    options.resources = crw::testing::icon_resources(1, 64);
    options.pad_to = kStubLength;
    return crw::testing::make_test_pe(options).image;
}

FileRecord record(const char* name, uint32_t type, uint32_t flags, const String& data,
                  const char* text = "", const char* icon = "") {
    FileRecord r;
    r.name = name;
    r.type = type;
    r.flags = flags;
    r.data = data;
    r.date = DateTimeRecord{2026, 12, 14, 9, 8, 7};
    r.text = text;
    r.icon = icon;
    return r;
}

ArchiveSettings full_settings() {
    ArchiveSettings s;
    // kFlagPacked is left out here because build() adds it when it packs the payload.
    s.flags = kFlagUninstallable | kFlagUseChecksums | kFlagGradientFill | kFlagMustExist |
              kFlagOverwriteReadOnly;
    s.stub_date = {2026, 11, 30, 17, 45, 1};
    s.company = "Keldane";
    s.product = "Demo";
    s.start_menu = "Keldane\\Demo";
    s.install_dir = "<os>\\Demo";
    s.version = "2.1";
    s.registry_path = "Keldane\\Demo";
    s.licence = "Licence\r\nline two";
    s.readme = "Read me";
    s.uninstall_subdir = "Uninstall";
    s.display_name = "Demo 2.1";
    s.span_prefix = "Part";
    s.title_colour = 0x00FFFFFF;
    s.top_colour = 0x00A04010;
    s.bottom_colour = 0x00200800;
    s.bitmap = String("BM-without-its-file-header", 26);
    s.master_product = "Base";
    s.batches[kBatchPreInstall] = "echo one";
    s.batches[kBatchPostUninstall] = "echo \"two\"";
    s.expiration_day = 31;
    s.expiration_month = 12;
    s.expiration_year = 2030;
    s.languages.add("English");
    s.languages.add("Deutsch");
    // Each string has one text per language, and the texts are grouped by string: 2 strings in 2
    // languages make the 4 texts below, \"Error\" being followed by its German form. A test that
    // changes the strings or languages must keep the number of texts in step.
    s.string_count = 2;
    for (const char* t : {"Demo", "Demo", "Error", "Fehler"}) s.texts.add(t);
    return s;
}

Array<FileRecord> full_records() {
    String big;
    big.set_length(30000);
    // The bytes repeat after 251 positions, so the content is the same on every run and differs
    // from byte to byte.
    for (int32_t i = 0; i < big.length(); ++i) big.data()[i] = static_cast<char>(i * 7 % 251);
    Array<FileRecord> records;
    // The four records cover different types, flags and install modes. The font has no data, so a
    // size of 0 and the checksum of an empty file are checked as well.
    records.add(record("bin\\demo.exe", kTypeNormal,
                       kFileDesktopShortcut | kFileStartMenuShortcut | uint32_t{kModeNeverOverwrite},
                       big, "Demo App", "demo.ico"));
    records.add(record("shared.dll", kTypeShared, kFileLeaveOnUninstall, "dll"));
    records.add(record("font.ttf", kTypeFont, kModeOverwriteOnly, "", "Demo Sans"));
    records.add(record("demo.ico", kTypeNormal, kFileShortcutIcon, "ico"));
    return records;
}

// The packing step handed to prepare_settings_block. It replaces the block with its packed form
// and reports whether that worked.
bool pack(String& block) { return compress_string(block); }

// Gives each test a folder of its own and removes the archive files again. files_ and
// settings_length_ describe the latest build(), and tests use them to work out the expected
// values.
class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart that run at the same time in separate
        // processes.
        dir_ = String::format("%s/inspector_%d_%s/", ::testing::TempDir().c_str(),
                              static_cast<int>(getpid()),
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        create_folder(dir_);
        target_ = dir_ + "Setup.EXE";
    }
    void TearDown() override {
        // Only the archive's own files are deleted here. A test that writes anything else into the
        // folder has to delete it itself.
        for (int k = 1; k <= files_; ++k) delete_file(output_file_name(target_, "Part", k));
        remove_folder(dir_);
    }

    // Builds the archive and writes it (and its continuation files) to disk.
    // `change_records` changes the records before the payload's length and
    // checksum are taken (a record that disagrees with itself);
    // `change_payload` changes the stored payload afterwards, as a damaged
    // file would.
    void build(ArchiveSettings s, const Array<FileRecord>& records, bool packed,
               int64_t media = kNoSpanningMediaSize,
               const std::function<void(String&)>& change_payload = nullptr,
               const std::function<void(String&)>& change_records = nullptr) {
        String payload;
        // The settings carry one data length per record in record order, so the list is rebuilt
        // from the records given and not taken over from the caller.
        s.data_lengths.clear();
        for (const FileRecord& r : records) {
            write_file_record(payload, r);
            s.data_lengths.add(r.data.length());
        }
        if (change_records) change_records(payload);
        if (packed) {
            // The flag has to be set before the settings block is written further down, because
            // the reader learns from it that the payload is packed.
            s.flags |= kFlagPacked;
            ASSERT_TRUE(compress_string(payload));
        }
        // Length and checksum describe the payload as stored, that is after packing. A change made
        // through change_records is covered by them, while one made through change_payload is not.
        s.payload_length = payload.length();
        s.payload_checksum = payload.checksum();
        if (change_payload) change_payload(payload);
        const PreparedSettings prepared = prepare_settings_block(write_settings_block(s), pack);
        // The length as stored, not the length of the plain block. Tests need it to work out how
        // much payload fits behind the settings.
        settings_length_ = prepared.stored.length();
        ArchiveParts parts;
        ASSERT_EQ(assemble_archive(test_stub(), prepared, payload, media, parts), AppendStatus::Ok);
        ASSERT_TRUE(write_whole_file(target_, parts.first_file));
        // The first file counts as 1 and the loop raises the count before each name is made, so
        // continuation files are numbered from 2.
        files_ = 1;
        for (const String& piece : cut_continuation_files(parts.remainder, media))
            ASSERT_TRUE(write_whole_file(output_file_name(target_, "Part", ++files_), piece));
    }

    // Changes the bytes of the archive file at `offset`.
    void damage(const std::function<void(uint8_t*)>& change) {
        String bytes;
        ASSERT_TRUE(read_whole_file(target_, bytes));
        // The change gets a bare pointer and can alter bytes but not the length. Tests that cut or
        // lengthen a file write it themselves.
        change(bytes.bytes());
        ASSERT_TRUE(write_whole_file(target_, bytes));
    }

    String dir_, target_;
    int files_ = 0;
    int32_t settings_length_ = 0;
};

// The value of the first field `name` after the line `block`.
String field(const String& listing, const char* block, const char* name) {
    const int32_t start = listing.find(String(block) + "\n");
    // The bracketed texts match no expected value, so a failed comparison shows whether the block
    // or the field was absent.
    if (start < 0) return "(no block)";
    // The name is padded to 24 characters, so a short name cannot match the start of a longer one.
    // The leading line break of the key can be the one that ends the block's own line, which is
    // how the first field is found.
    const String key = String::format("\n  %-24s ", name);
    const int32_t at = listing.find(key, start);
    if (at < 0) return "(no field)";
    const int32_t value = at + key.length();
    int32_t end = listing.find("\n", value);
    return listing.substr(value, end - value);
}

}  // namespace

TEST_F(InspectorTest, ListsEveryFieldAsWritten) {
    build(full_settings(), full_records(), true);
    const Inspection result = inspect_archive(target_);
    // The listing is printed on failure, since all later comparisons depend on it.
    ASSERT_EQ(result.exit_code, 0) << result.error.c_str() << "\n" << result.listing.c_str();
    EXPECT_TRUE(result.error.empty());
    const String& l = result.listing;
    struct Expected {
        const char* block;
        const char* name;
        const char* value;
    } expected[] = {
        {"Section", "raw offset", "8192"},
        {"Section", "section count", "5 (.krat is entry 5)"},
        {"Header", "magic", "12345678"},
        {"Header", "version", "550"},
        {"Settings", "flags",
         "0x00092824 Uninstallable Packed UseChecksums GradientFill MustExist OverwriteRO"},
        {"Settings", "stub date", "2026-11-30 17:45:01"},
        {"Settings", "file count", "4"},
        {"Settings", "company", "\"Keldane\""},
        {"Settings", "product", "\"Demo\""},
        {"Settings", "start menu", "\"Keldane\\\\Demo\""},
        {"Settings", "install directory", "\"<os>\\\\Demo\""},
        {"Settings", "version", "\"2.1\""},
        {"Settings", "registry path", "\"Keldane\\\\Demo\""},
        {"Settings", "licence", "\"Licence\\r\\nline two\""},
        {"Settings", "read-me", "\"Read me\""},
        {"Settings", "uninstall subdirectory", "\"Uninstall\""},
        {"Settings", "display name", "\"Demo 2.1\""},
        {"Settings", "spanned-file prefix", "\"Part\""},
        {"Settings", "title colour", "0x00FFFFFF"},
        {"Settings", "top colour", "0x00A04010"},
        {"Settings", "bottom colour", "0x00200800"},
        {"Settings", "bitmap", "26 bytes"},
        {"Settings", "master product", "\"Base\""},
        {"Settings", "pre-install batch", "\"echo one\""},
        {"Settings", "post-install batch", "\"\""},
        {"Settings", "post-uninstall batch", "\"echo \\\"two\\\"\""},
        {"Settings", "expiration", "2030-12-31"},
        {"Settings", "languages", "2 \"English\" \"Deutsch\""},
        {"Settings", "string count", "2"},
        {"File 1", "name", "\"bin\\\\demo.exe\""},
        {"File 1", "type", "0 Normal"},
        {"File 1", "flags", "0xF Desktop StartMenu, mode Never overwrite"},
        {"File 1", "size", "30000"},
        {"File 1", "date", "2026-12-14 09:08:07"},
        {"File 1", "text", "\"Demo App\""},
        {"File 1", "icon", "\"demo.ico\""},
        {"File 2", "type", "1 Shared"},
        {"File 2", "flags", "0x20 Leave, mode Always"},
        {"File 3", "type", "4 Font"},
        {"File 3", "flags", "0x8 none, mode Overwrite only"},
        {"File 3", "size", "0"},
        {"File 3", "text", "\"Demo Sans\""},
        {"File 4", "flags", "0x40 ShortcutIcon, mode Always"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(field(l, e.block, e.name), String(e.value)) << e.block << " / " << e.name;
    // Every checksum is checked and shown as matching.
    for (const char* block : {"Settings", "Stub", "Payload", "File 1", "File 2", "File 3", "File 4"})
        EXPECT_NE(field(l, block, "checksum").find("(matches)"), String::kNotFound) << block;
    // Covers checksums in the whole listing, including blocks that the loop above does not name.
    EXPECT_EQ(l.find("MISMATCH"), String::kNotFound);
    EXPECT_EQ(l.find("\"Error\""), String::kNotFound);  // texts are counted, not listed
}

TEST_F(InspectorTest, ReadsThePayloadAcrossContinuationFiles) {
    // A medium that leaves one page of section content in the first file.
    build(full_settings(), full_records(), false, kStubLength + 4096 + 100);
    // Three files mean at least two continuation files, so the payload must be joined across a
    // boundary between them. The payload is left unpacked to keep the 30000-byte file at full
    // size.
    ASSERT_GE(files_, 3);
    const Inspection result = inspect_archive(target_);
    ASSERT_EQ(result.exit_code, 0) << result.error.c_str();
    // The medium leaves 4196 bytes after the stub, of which 4096 are used. The 24-byte section
    // header and the settings block come off that, and the rest is payload.
    EXPECT_EQ(field(result.listing, "Payload", "held in this file"),
              String::format("%d", 4096 - 24 - settings_length_));
    EXPECT_EQ(field(result.listing, "Payload", "files"), String::format("%d", files_));
    // The last record can only be read correctly if all the parts before it were joined in the
    // right order and without gaps.
    EXPECT_EQ(field(result.listing, "File 4", "name"), String("\"demo.ico\""));

    // A continuation file one byte too long: the joined length is wrong.
    const String last = output_file_name(target_, "Part", files_);
    String bytes;
    ASSERT_TRUE(read_whole_file(last, bytes));
    ASSERT_TRUE(write_whole_file(last, bytes + "x"));
    EXPECT_EQ(inspect_archive(target_).corrupt_code, 53);
    // Removing the same file turns the wrong length into a missing part. That has an exit code of
    // its own, and the error must name the file.
    delete_file(last);
    const Inspection missing = inspect_archive(target_);
    EXPECT_EQ(missing.exit_code, crw::inspector::kExitMissingPart);
    EXPECT_NE(missing.error.find(last), String::kNotFound);
}

TEST_F(InspectorTest, DamagedArchivesGiveTheStubsCodes) {
    const int32_t pe = crw::testing::kTestPeOffset;
    // File offset of the fifth section header: 4 bytes of signature and 20 of COFF header, the
    // 0xF0-byte optional header of PE32+, then four section headers of 40 bytes. Within the entry,
    // +16 is the raw size and +20 the raw offset.
    const int32_t krat_entry = pe + 24 + 0xF0 + 4 * 40;
    const int32_t section = kStubLength;
    using Damage = std::function<void(uint8_t*)>;
    // A case can act at three stages: change alters the input before anything is written, so all
    // checksums fit; change_payload alters the stored payload after its checksum was taken; damage
    // edits the finished file. The code expected is that of the first check that fails.
    struct Case {
        const char* what;
        std::function<void(ArchiveSettings&, Array<FileRecord>&)> change;
        std::function<void(String&)> change_payload;
        Damage damage;
        int code;
    } cases[] = {
        {"PE offset 63", nullptr, nullptr, [](uint8_t* p) { store_u16(p + 0x3C, 63); }, 43},
        {"100 sections", nullptr, nullptr, [=](uint8_t* p) { store_u16(p + pe + 6, 100); }, 44},
        {"raw offset 0", nullptr, nullptr, [=](uint8_t* p) { store_u32(p + krat_entry + 20, 0); }, 9},
        {"raw offset past the end", nullptr, nullptr,
         [=](uint8_t* p) { store_u32(p + krat_entry + 20, 0x7FFFFFF0); }, 10},
        {"magic", nullptr, nullptr, [=](uint8_t* p) { p[section] ^= 1; }, 20},
        {"settings length 0", nullptr, nullptr, [=](uint8_t* p) { store_u32(p + section + 8, 0); }, 22},
        {"negative content length", nullptr, nullptr,
         [=](uint8_t* p) { store_u32(p + section + 20, 0x80000000u); }, 45},
        {"settings key changed", nullptr, nullptr,
         [=](uint8_t* p) { p[section + 12] ^= 0x10; }, 25},
        {"stub byte changed", nullptr, nullptr, [](uint8_t* p) { p[0x40] ^= 0x5A; }, 40},
        {"blank prefix", [](ArchiveSettings& s, Array<FileRecord>&) { s.span_prefix = "  "; },
         nullptr, nullptr, 21},
        {"no languages",
         [](ArchiveSettings& s, Array<FileRecord>&) {
             // Without languages there can be no texts either, so both lists are emptied together.
             s.languages.clear();
             s.texts.clear();
         },
         nullptr, nullptr, 30},
        {"10001 strings",
         [](ArchiveSettings& s, Array<FileRecord>&) {
             s.string_count = 10001;
             s.texts.clear();
             // Two languages are still set, so 10001 strings need 20002 texts. The block is then
             // consistent and only the limit on the number of strings is broken.
             for (int i = 0; i < 10001 * 2; ++i) s.texts.add("");
         },
         nullptr, nullptr, 31},
        {"payload byte changed", nullptr, [](String& p) { p.data()[40] ^= 1; }, nullptr, 55},
        {"empty file name",
         [](ArchiveSettings&, Array<FileRecord>& r) { r[1].name = ""; }, nullptr, nullptr, 70},
        {"file type 3 (Readme)",
         [](ArchiveSettings&, Array<FileRecord>& r) { r[2].type = kTypeReadme; }, nullptr, nullptr,
         110},
        {"install mode Exclude",
         [](ArchiveSettings&, Array<FileRecord>& r) { r[1].flags = kModeExclude; }, nullptr,
         nullptr, 112},
    };
    for (const Case& c : cases) {
        ArchiveSettings s = full_settings();
        Array<FileRecord> records = full_records();
        if (c.change) c.change(s, records);
        // A new archive for each case, so no damage carries over into the next one.
        build(s, records, true, kNoSpanningMediaSize, c.change_payload);
        if (c.damage) damage(c.damage);
        const Inspection result = inspect_archive(target_);
        EXPECT_EQ(result.corrupt_code, c.code) << c.what;
        EXPECT_EQ(result.exit_code, c.code) << c.what;
        EXPECT_EQ(result.error, String::format(kBuiltInCorruptText, c.code)) << c.what;
    }

    // A file's data that disagrees with its own checksum: code 100 with
    // UseChecksums; without the flag the stub does not look.
    for (bool checksums : {true, false}) {
        ArchiveSettings s = full_settings();
        if (!checksums) s.flags &= ~static_cast<uint32_t>(kFlagUseChecksums);
        build(s, full_records(), true, kNoSpanningMediaSize, nullptr, [](String& records) {
            // The name takes 10 characters and a terminating zero, 11 bytes, and 8 more bytes lie
            // between it and the data. The result is the first data byte of the second record.
            const int32_t data = records.find("shared.dll") + 11 + 8;
            records.data()[data] ^= 1;
        });
        const Inspection result = inspect_archive(target_);
        EXPECT_EQ(result.corrupt_code, checksums ? 100 : 0);
        // The listing shows the mismatch in both runs. The flag only decides whether it counts as
        // corruption.
        EXPECT_NE(field(result.listing, "File 2", "checksum").find("MISMATCH"), String::kNotFound);
    }
}

TEST_F(InspectorTest, ReadsTheSectionAsTheLoaderMapsIt) {
    // The loader maps the raw size rounded up to the file alignment (0x200
    // here) from the file and zeros up to the virtual size. A settings block
    // that runs past the raw bytes therefore reads on in zeros, and its
    // checksum fails (25), as in the stub; the section is not cut short (22).
    const int32_t krat_entry = crw::testing::kTestPeOffset + 24 + 0xF0 + 4 * 40;
    ArchiveSettings s = full_settings();
    String long_text;
    uint32_t state = 1;
    for (int i = 0; i < 3000; ++i) {  // letters the packer cannot shrink much
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. Random letters carry about 4.7 bits each, so 3000 of them cannot shrink much
        // below 1760 bytes.
        long_text.append_char(static_cast<char>('a' + (state >> 16) % 26));
    }
    s.texts[0] = long_text;
    struct Case {
        const char* what;
        uint32_t raw_size;
        int32_t cut_to;  // file length after the stub; 0 keeps the file whole
    } cases[] = {
        {"raw size edited to one unit", 0x200, 0},
        {"raw size edited to 0x300 (loads 0x400)", 0x300, 0},
        {"file cut, raw size adjusted to fit", 0x400, 0x400},
    };
    for (const Case& c : cases) {
        build(s, full_records(), true);
        // The largest raw part below is 0x400 bytes. A settings block longer than 0x500 is sure to
        // reach past it into the zeros, which is what these cases are about.
        ASSERT_GT(settings_length_, 0x500) << "the settings block must run past the raw bytes";
        damage([&](uint8_t* p) { store_u32(p + krat_entry + 16, c.raw_size); });
        if (c.cut_to) {
            String bytes;
            ASSERT_TRUE(read_whole_file(target_, bytes));
            // Keeps the stub and the first 0x400 bytes of the section, so the file ends exactly
            // where the edited raw size says.
            ASSERT_TRUE(write_whole_file(target_, bytes.substr(0, kStubLength + c.cut_to)));
        }
        const Inspection result = inspect_archive(target_);
        EXPECT_EQ(result.corrupt_code, 25) << c.what << "\n" << result.listing.c_str();
    }
}

TEST_F(InspectorTest, FailuresWithoutACode) {
    EXPECT_EQ(inspect_archive(dir_ + "none.exe").exit_code, crw::inspector::kExitCannotOpen);
    build(full_settings(), full_records(), true);
    // The offset is that of the fifth section's name: 160 is four headers of 40 bytes. Only the
    // letter case changes, so the search for the section must be case-sensitive.
    damage([](uint8_t* p) { std::memcpy(p + crw::testing::kTestPeOffset + 24 + 0xF0 + 160, ".KRAT", 5); });
    EXPECT_EQ(inspect_archive(target_).exit_code, crw::inspector::kExitNoSection);
    // Built again so that the section has its proper name and the version check is reached.
    build(full_settings(), full_records(), true);
    damage([](uint8_t* p) { store_u32(p + kStubLength + 4, 551); });
    const Inspection version = inspect_archive(target_);
    EXPECT_EQ(version.exit_code, crw::inspector::kExitVersionMismatch);
    // A different version is not corruption, so no stub code is set beside the exit code.
    EXPECT_EQ(version.corrupt_code, 0);
}

TEST_F(InspectorTest, CommandLineToolExitsWithTheCode) {
    // The tool is looked for in the folder of the running test program, so both must be built into
    // the same place.
    const std::string tool =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/inspect_archive";
    const String errors = dir_ + "errors.txt";
    auto run = [&](const String& archive) {
        const std::string command = tool + " '" + archive.c_str() + "' >/dev/null 2>'" +
                                    errors.c_str() + "'";
        const int status = std::system(command.c_str());
        // An exit status exists only if the process ended normally. Any other end gives -1, which
        // matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    build(full_settings(), full_records(), true);
    EXPECT_EQ(run(target_), 0);
    damage([](uint8_t* p) { p[kStubLength] ^= 1; });
    EXPECT_EQ(run(target_), 20);
    String message;
    ASSERT_TRUE(read_whole_file(errors, message));
    EXPECT_EQ(message, String::format(kBuiltInCorruptText, 20) + "\n");
    // TearDown deletes only the archive's files, so this one has to go before the folder is
    // removed.
    delete_file(errors);
}
