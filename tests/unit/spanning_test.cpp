#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "archive/archive_writer.h"
#include "archive/spanning.h"
#include "core/byte_cursor.h"
#include "core/file.h"
#include "pe_test_image.h"

using namespace crw;
using namespace crw::archive;

namespace {

// A section content of `length` bytes that reads differently everywhere.
String pattern(int32_t length, uint32_t seed) {
    String bytes;
    bytes.set_length(length);
    for (int32_t i = 0; i < length; ++i)
        bytes.data()[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    return bytes;
}

String temp_folder_for(const char* name) {
    String dir = String::format("%s/%s_%d/", ::testing::TempDir().c_str(), name,
                                static_cast<int>(getpid()));
    create_folder(dir);
    return dir;
}

}  // namespace

TEST(Spanning, FloppyExampleCutsAtTheLargestMultipleOf4096) {
    // M = 1,457,000 and a 204,800-byte stub: room 1,252,200 rounds down to
    // 1,249,280 bytes of section content, the executable is 1,454,080 bytes.
    EXPECT_EQ(first_part_length(204800, 3000000, kFloppyMediaSize), 1249280);
    const Array<int64_t> sizes = output_file_sizes(204800, 3000000, kFloppyMediaSize);
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[0], 1454080);
    EXPECT_EQ(sizes[1], kFloppyMediaSize);
    EXPECT_EQ(sizes[2], 3000000 - 1249280 - kFloppyMediaSize);
}

TEST(Spanning, OutputFileSizesAtTheBoundaries) {
    struct Case {
        int64_t stub, content, media;
        std::initializer_list<int64_t> sizes;
    } cases[] = {
        // Not spanning: one file, padded to 4096.
        {8192, 5000, 2147483647, {8192 + 8192}},
        {8192, 4096, 2147483647, {8192 + 4096}},
        // Content that exactly fills the first file.
        {8192, 8192, 8192 + 8192 + 100, {16384}},
        // One byte more goes to a continuation file of its own.
        {8192, 8193, 8192 + 8192 + 100, {16384, 1}},
        // Remainder of exactly two media (continuation files hold M bytes).
        {8192, 8192 + 2 * 17192, 8192 + 9000, {8192 + 8192, 17192, 17192}},
        // A medium smaller than the stub leaves nothing for the first file.
        {8192, 100, 4000, {8192, 100}},
    };
    for (const Case& c : cases) {
        const Array<int64_t> sizes = output_file_sizes(c.stub, c.content, c.media);
        ASSERT_EQ(sizes.size(), static_cast<int32_t>(c.sizes.size())) << c.content;
        int i = 0;
        for (int64_t expected : c.sizes) EXPECT_EQ(sizes[i++], expected) << c.content;
    }
}

TEST(Spanning, OutputFileNames) {
    struct Case {
        const char* target;
        const char* prefix;
        int k;
        const char* name;
    } cases[] = {
        {"C:\\Out\\Setup", "", 1, "C:\\Out\\Setup.EXE"},
        {"C:\\Out\\Setup.exe", "", 1, "C:\\Out\\Setup.exe"},
        {"C:\\Out.d\\Setup", "", 1, "C:\\Out.d\\Setup.EXE"},  // dot only in the folder
        {"C:\\Out\\Setup", "", 2, "C:\\Out\\Disk2.CRX"},
        {"C:\\Out\\Setup", "   ", 3, "C:\\Out\\Disk3.CRX"},
        {"C:\\Out\\Setup", "Part", 2, "C:\\Out\\Part2.CRX"},
        {"Setup.exe", "Part", 12, "Part12.CRX"},
        {"out/setup", "Foo", 2, "out/Foo2.CRX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output_file_name(c.target, c.prefix, c.k), String(c.name)) << c.target << c.k;
    EXPECT_EQ(span_prefix_or_default(" \t"), String("Disk"));
    EXPECT_EQ(span_prefix_or_default("Foo"), String("Foo"));
}

TEST(Spanning, SelfExtractorMustFitTheMedia) {
    EXPECT_TRUE(self_extractor_fits(1000, 1000));
    EXPECT_FALSE(self_extractor_fits(1001, 1000));
    const String message = String::format(kSelfExtractorTooLarge, "1,001", "1,000");
    EXPECT_EQ(message, String("The self-extractor's size (1,001) is larger than the media size "
                              "you specified (1,000).  The media must be large enough to hold "
                              "the self-extractor."));
}

TEST(Spanning, ArchiveCutIntoFilesJoinsBackToThePayload) {
    // A stub of exactly 204,800 bytes on a floppy: the cut of the example.
    crw::testing::TestPeOptions options;
    options.pad_to = 204800;
    const String stub = crw::testing::make_test_pe(options).image;
    ASSERT_EQ(stub.length(), 204800);

    PreparedSettings settings;
    settings.stored = pattern(301, 7);  // any bytes serve: only the lengths matter
    settings.key = 0x1234;
    const String payload = pattern(4000000, 99);
    ArchiveParts parts;
    ASSERT_EQ(assemble_archive(stub, settings, payload, kFloppyMediaSize, parts), AppendStatus::Ok);
    EXPECT_EQ(parts.first_file.length(), 1454080);
    EXPECT_EQ(load_u32(parts.first_file.bytes() + 204800 + 20), 1249280u);

    const Array<String> pieces = cut_continuation_files(parts.remainder, kFloppyMediaSize);
    const int64_t content = 24 + 301 + 4000000;
    const Array<int64_t> sizes = output_file_sizes(204800, content, kFloppyMediaSize);
    ASSERT_EQ(pieces.size() + 1, sizes.size());
    for (int i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].length(), sizes[i + 1]);
        if (i + 1 < pieces.size()) {
            EXPECT_EQ(pieces[i].length(), kFloppyMediaSize);
        }
    }

    // Written beside a target named "Setup" with the prefix "Part", the
    // pieces join back to the payload as the stub gathers it.
    const String dir = temp_folder_for("spanning_join");
    ASSERT_TRUE(write_whole_file(output_file_name(dir + "Setup", "Part", 1), parts.first_file));
    for (int i = 0; i < pieces.size(); ++i)
        ASSERT_TRUE(write_whole_file(output_file_name(dir + "Setup", "Part", i + 2), pieces[i]));
    String setup;
    ASSERT_TRUE(read_whole_file(dir + "Setup.EXE", setup));
    const int64_t held = 1249280 - 24 - 301;
    String joined;
    const JoinResult r = join_payload(setup.bytes() + 204800 + 24 + 301, held, dir, "Part",
                                      payload.length(), joined);
    EXPECT_EQ(r.status, JoinStatus::Ok);
    EXPECT_EQ(r.parts, pieces.size() + 1);
    EXPECT_TRUE(joined == payload);

    // Damaged sets of parts give the stub's outcomes.
    const String last = output_file_name(dir + "Setup", "Part", pieces.size() + 1);
    ASSERT_TRUE(write_whole_file(last, pieces[pieces.size() - 1] + "x"));
    EXPECT_EQ(join_payload(setup.bytes() + 204800 + 24 + 301, held, dir, "Part", payload.length(),
                           joined).status,
              JoinStatus::LengthMismatch);
    ASSERT_TRUE(write_whole_file(last, ""));
    JoinResult empty = join_payload(setup.bytes() + 204800 + 24 + 301, held, dir, "Part",
                                    payload.length(), joined);
    EXPECT_EQ(empty.status, JoinStatus::EmptyPart);
    EXPECT_EQ(empty.part_path, last);
    delete_file(last);
    EXPECT_EQ(join_payload(setup.bytes() + 204800 + 24 + 301, held, dir, "Part", payload.length(),
                           joined).status,
              JoinStatus::MissingPart);
    for (int k = 1; k <= pieces.size(); ++k) delete_file(output_file_name(dir + "Setup", "Part", k));
    remove_folder(dir);
}
