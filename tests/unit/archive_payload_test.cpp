// The payload routine on archives made by the writer: the bytes held in the
// first file, continuation parts asked for by name and number, progress, and
// each damage with the stub's outcome.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "archive/archive_writer.h"
#include "archive/payload.h"
#include "archive/spanning.h"
#include "codec/encoder.h"
#include "pe_test_image.h"

using namespace crw;
using namespace crw::archive;

namespace {

// build pads its stub to this length, so the tests can work out media sizes as the stub plus whole
// pages.
constexpr int32_t kStubLength = 8192;

// Parts served from memory by path; records what was asked and shown.
class MemoryParts : public PayloadParts {
public:
    std::map<std::string, String> files;
    // Looked up before files, so a part can be present and still fail.
    std::map<std::string, PartStatus> failures;
    std::vector<std::string> asked;
    std::vector<int> numbers;
    std::vector<int64_t> buffered_before;
    // Callback names in the order of the calls, each followed by a space.
    std::string events;

    // Notes the request before deciding its outcome, so refused parts also appear in asked and
    // numbers. The content is appended because payload already holds the bytes from the first file
    // and the earlier parts.
    PartStatus read_part(int number, const String& path, String& payload) override {
        asked.push_back(path.c_str());
        numbers.push_back(number);
        auto failure = failures.find(path.c_str());
        if (failure != failures.end()) return failure->second;
        auto file = files.find(path.c_str());
        if (file == files.end()) return PartStatus::Missing;
        if (file->second.empty()) return PartStatus::Empty;
        payload.append(file->second);
        return PartStatus::Ok;
    }
    void before_part(int, int64_t buffered, int64_t) override { buffered_before.push_back(buffered); }
    void checked() override { events += "checked "; }
    void decoding() override { events += "decoding "; }
    void decoded() override { events += "decoded "; }
};

// Gives three records of 9000 bytes each, filled from a generator with a fixed start, so each run
// makes the same payload. Such bytes hardly compress, which keeps even the packed payload well
// over one page and lets the packed case span files too.
String records() {
    String payload;
    uint32_t state = 7;
    for (int i = 0; i < 3; ++i) {
        FileRecord r;
        r.name = String::format("file%d.bin", i);
        r.data.set_length(9000);
        for (int32_t b = 0; b < r.data.length(); ++b) {
            state = state * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat quickly, so the byte is taken from bit
            // 16 up.
            r.data.data()[b] = static_cast<char>(state >> 16);
        }
        write_file_record(payload, r);
    }
    return payload;
}

// What one build produced and what a test compares with. records is the payload before packing;
// parts[0] is the file for part 2, because the first file counts as part 1.
struct Built {
    String first_file;
    Array<String> parts;
    String records;
    int32_t stored_length = 0;  // as the settings give them
    uint32_t stored_checksum = 0;
};

// An archive of three records. `packed_change` changes the stored payload
// before its length and checksum are taken (a stream that disagrees with
// itself), `stored_change` after (a damaged file).
Built build(bool packed, int64_t media, uint32_t extra_flags = 0,
            const std::function<void(String&)>& stored_change = nullptr,
            const std::function<void(String&)>& packed_change = nullptr) {
    Built built;
    built.records = records();
    ArchiveSettings s;
    // extra_flags can set the packed flag while packed is false, which marks plain records as a
    // packed stream.
    s.flags = extra_flags | (packed ? kFlagPacked : 0u);
    // Must agree with the data size used in records().
    for (int i = 0; i < 3; ++i) s.data_lengths.add(9000);
    s.product = "Demo";
    s.span_prefix = "Part";
    s.languages.add("English");
    s.string_count = 1;
    s.texts.add("Demo");
    String stored = built.records;
    if (packed) EXPECT_TRUE(compress_string(stored));
    if (packed_change) packed_change(stored);
    s.payload_length = stored.length();
    s.payload_checksum = stored.checksum();
    built.stored_length = s.payload_length;
    built.stored_checksum = s.payload_checksum;
    if (stored_change) stored_change(stored);
    crw::testing::TestPeOptions options;
    options.pad_to = kStubLength;
    const String stub = crw::testing::make_test_pe(options).image;
    ArchiveParts parts;
    EXPECT_EQ(assemble_archive(stub, prepare_settings_block(write_settings_block(s), nullptr), stored,
                               media, parts),
              AppendStatus::Ok);
    built.first_file = parts.first_file;
    built.parts = cut_continuation_files(parts.remainder, media);
    return built;
}

// Serves the continuation files from memory, opens the first file and lets gather_payload ask for
// the rest. The names must match the folder passed below and the span prefix set in build: index 0
// becomes Part2.CRX.
PayloadResult gather(const Built& built, MemoryParts& parts, String& payload) {
    for (int32_t i = 0; i < built.parts.size(); ++i)
        parts.files[String::format("dir\\Part%d.CRX", i + 2).c_str()] = built.parts[i];
    MemorySource file(built.first_file);
    FileSectionMapper mapper(file);
    OpenedArchive opened;
    EXPECT_EQ(open_archive(file, mapper, opened).status, OpenStatus::Ok);
    return gather_payload(opened, "dir\\", parts, payload);
}

}  // namespace

TEST(Payload, HeldInTheFirstFileNeedsNoPart) {
    for (bool packed : {false, true}) {
        const Built built = build(packed, kNoSpanningMediaSize);
        MemoryParts parts;
        String payload;
        const PayloadResult r = gather(built, parts, payload);
        EXPECT_EQ(r.status, PayloadStatus::Ok) << packed;
        EXPECT_TRUE(parts.asked.empty());
        EXPECT_EQ(r.files, 1);
        EXPECT_GE(r.held, built.stored_length);
        EXPECT_EQ(r.stored_length, built.stored_length);
        EXPECT_EQ(r.stored_checksum, built.stored_checksum);
        EXPECT_TRUE(payload == built.records) << packed;
        // The checksum is confirmed before decoding starts, and plain records get no decoding
        // callbacks.
        EXPECT_EQ(parts.events, packed ? "checked decoding decoded " : "checked ");
    }
}

TEST(Payload, ContinuationPartsAreAskedForInOrderWithTheirProgress) {
    // One page of section content in the first file, then parts of the
    // medium's size: two of them.
    const int64_t media = kStubLength + 4096 + 100;
    // The medium holds 12388 bytes: the 8192-byte stub and one 4096-byte page fit, and the 100
    // left over are too few for another page. About 23000 bytes of the payload remain, which makes
    // one full part of 12388 bytes and a shorter one.
    const Built built = build(false, media);
    ASSERT_EQ(built.parts.size(), 2);
    MemoryParts parts;
    String payload;
    const PayloadResult r = gather(built, parts, payload);
    ASSERT_EQ(r.status, PayloadStatus::Ok);
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(r.stored_length, built.stored_length);
    EXPECT_EQ(r.stored_checksum, built.stored_checksum);
    EXPECT_TRUE(payload == built.records);
    EXPECT_EQ(parts.asked, (std::vector<std::string>{"dir\\Part2.CRX", "dir\\Part3.CRX"}));
    EXPECT_EQ(parts.numbers, (std::vector<int>{2, 3}));
    // Before part 2 the buffer holds just the first file's share, before part 3 that share plus
    // one full part.
    EXPECT_EQ(parts.buffered_before, (std::vector<int64_t>{r.held, r.held + media}));
}

TEST(Payload, DamageGivesTheStubsOutcome) {
    const int64_t media = kStubLength + 4096 + 100;
    auto flip_stored = [](String& s) { s.data()[s.length() - 10] ^= 1; };
    auto cut_stored = [](String& s) { s.set_length(s.length() - 1); };
    struct Case {
        const char* what;
        Built built;
        std::function<void(MemoryParts&)> change;
        PayloadStatus status;
        int code;
        const char* part;  // the part named in the result, or ""
    } cases[] = {
        {"part 3 missing", build(false, media),
         [](MemoryParts& p) { p.files.erase("dir\\Part3.CRX"); }, PayloadStatus::MissingPart, 0,
         "dir\\Part3.CRX"},
        {"part 2 empty", build(false, media), [](MemoryParts& p) { p.files["dir\\Part2.CRX"] = ""; },
         PayloadStatus::EmptyPart, 0, "dir\\Part2.CRX"},
        {"part 3 unreadable", build(false, media),
         [](MemoryParts& p) { p.failures["dir\\Part3.CRX"] = PartStatus::Unreadable; },
         PayloadStatus::Corrupt, 50, "dir\\Part3.CRX"},
        {"last part one byte long", build(false, media),
         [](MemoryParts& p) { p.files["dir\\Part3.CRX"].append_char('x'); }, PayloadStatus::Corrupt,
         53, ""},
        {"stored byte changed", build(false, kNoSpanningMediaSize, 0, flip_stored), nullptr,
         PayloadStatus::Corrupt, 55, ""},
        {"stored byte changed in a part", build(true, media, 0, flip_stored), nullptr,
         PayloadStatus::Corrupt, 55, ""},
        // The checksum holds but the stream does not decode.
        {"packed flag on plain records", build(false, kNoSpanningMediaSize, kFlagPacked), nullptr,
         PayloadStatus::Corrupt, 60, ""},
        {"packed stream cut inside its last token",
         build(true, kNoSpanningMediaSize, 0, nullptr, cut_stored), nullptr, PayloadStatus::Corrupt,
         60, ""},
        {"packed stream declaring 0x40000400 bytes",
         build(true, kNoSpanningMediaSize, 0, nullptr,
               [](String& s) { s.data()[7] = 0x40; s.data()[5] = 0x04; s.data()[4] = 0; s.data()[6] = 0; }),
         nullptr, PayloadStatus::Corrupt, 60, ""},
        // Both wrong: the checksum's code comes first.
        {"packed stream cut and a stored byte changed",
         build(true, kNoSpanningMediaSize, 0, flip_stored, cut_stored), nullptr, PayloadStatus::Corrupt,
         55, ""},
    };
    for (Case& c : cases) {
        MemoryParts parts;
        for (int32_t i = 0; i < c.built.parts.size(); ++i)
            parts.files[String::format("dir\\Part%d.CRX", i + 2).c_str()] = c.built.parts[i];
        if (c.change) c.change(parts);
        MemorySource file(c.built.first_file);
        FileSectionMapper mapper(file);
        OpenedArchive opened;
        ASSERT_EQ(open_archive(file, mapper, opened).status, OpenStatus::Ok) << c.what;
        String payload;
        const PayloadResult r = gather_payload(opened, "dir\\", parts, payload);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.part_path, String(c.part)) << c.what;
    }
}
