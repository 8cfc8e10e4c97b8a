// The whole-file transfer: steps and progress, the default texts, Retry and
// Abort after open and step failures, cancelling, and the real file layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include "archive/media_copy_file.h"
#include "archive/media_copy_transfer.h"
#include "core/file.h"
#include "media_test_support.h"

using namespace crw;
using namespace crw::archive;
using crw::test::MemoryFiles;
using crw::test::ScriptedMediaUi;

namespace {

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    return bytes;
}

// Passes the length explicitly, because the pattern begins with a zero byte, at which a plain C
// string would end.
String as_string(const std::string& bytes) {
    return String(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Fixes the caption and the direction for the read tests; the result and the filled buffer are
// those of the transfer itself.
bool read_file(ScriptedMediaUi& ui, MemoryFiles& files, const char* path, String& buffer,
               const char* text = "Reading archive...") {
    return transfer_whole_file(ui, files, path, buffer, TransferDirection::Read, "Caption", text);
}

}  // namespace

// The division drops the remainder: 5139 / 20 is still 256, and 5140 / 20 is the first to exceed
// the minimum with 257. For a one-byte file the chunk is larger than the file, so the transfer has
// to limit its step to what is left.
TEST(MediaTransfer, ChunkIsATwentiethButAtLeast256Bytes) {
    struct Case {
        int64_t size;
        int32_t chunk;
    } cases[] = {{1, 256}, {5120, 256}, {5139, 256}, {5140, 257}, {10000, 500}, {1457000, 72850}};
    for (const Case& c : cases) EXPECT_EQ(transfer_chunk(c.size), c.chunk) << c.size;
}

TEST(MediaTransfer, ReadsInTwentyStepsWithProgressBeforeEach) {
    MemoryFiles files;
    files.files["X"] = pattern(10000);
    ScriptedMediaUi ui;
    String buffer;
    ASSERT_TRUE(read_file(ui, files, "X", buffer));
    EXPECT_EQ(buffer, as_string(files.files["X"]));
    ASSERT_EQ(ui.progress.size(), 20u);
    for (size_t i = 0; i < ui.progress.size(); ++i) {
        // Progress reports the bytes done before the step, so the values run 0, 500, up to 9500,
        // and the full 10000 is not reported.
        EXPECT_EQ(ui.progress[i].first, static_cast<int64_t>(i) * 500);
        EXPECT_EQ(ui.progress[i].second, 10000);
    }
    EXPECT_EQ(ui.events, (std::vector<std::string>{"progress Caption | Reading archive...",
                                                    "progress closed"}));
}

TEST(MediaTransfer, WritesTheBufferAndReplacesTheFile) {
    MemoryFiles files;
    files.files["Y"] = "old content that is longer than the new one";
    ScriptedMediaUi ui;
    String buffer = as_string(pattern(700));
    ASSERT_TRUE(transfer_whole_file(ui, files, "Y", buffer, TransferDirection::Write, "C", "T"));
    // Writes append in the fake file layer, so the old text would still stand in front if the
    // transfer had not opened the file in the writing direction.
    EXPECT_EQ(files.files["Y"], pattern(700));
    // 700 bytes in steps of 256: three steps.
    ASSERT_EQ(ui.progress.size(), 3u);
    // The steps carry 256, 256 and 188 bytes, so the last one starts at 512.
    EXPECT_EQ(ui.progress[2].first, 512);
}

TEST(MediaTransfer, DefaultProgressTextNamesTheDirectionAndPath) {
    MemoryFiles files;
    files.files["C:\\a.bin"] = "abc";
    ScriptedMediaUi ui;
    String buffer;
    ASSERT_TRUE(read_file(ui, files, "C:\\a.bin", buffer, ""));
    // The empty text asks for the default one. The buffer filled by the read above is what gets
    // written here.
    ASSERT_TRUE(transfer_whole_file(ui, files, "C:\\b.bin", buffer, TransferDirection::Write, "C", ""));
    // Both captions begin with a capital C, so one prefix selects the two opened windows and
    // leaves out the lines about closing.
    EXPECT_EQ(ui.only("progress C"),
              (std::vector<std::string>{"progress Caption | Reading from C:\\a.bin",
                                        "progress C | Writing to C:\\b.bin"}));
}

TEST(MediaTransfer, EmptyFileSucceedsWithoutAProgressWindow) {
    MemoryFiles files;
    files.files["E"] = "";
    ScriptedMediaUi ui;
    // The old contents must be gone after reading an empty file, although no chunk is ever read
    // into the buffer.
    String buffer = "stale";
    ASSERT_TRUE(read_file(ui, files, "E", buffer));
    EXPECT_TRUE(buffer.empty());
    String nothing;
    ASSERT_TRUE(transfer_whole_file(ui, files, "F", nothing, TransferDirection::Write, "C", "T"));
    // Writing nothing still opens the target and so creates it.
    EXPECT_EQ(files.files.count("F"), 1u);
    EXPECT_TRUE(ui.events.empty());
}

TEST(MediaTransfer, OpenFailureOffersRetryAndAbort) {
    struct Case {
        TransferDirection direction;
        std::deque<bool> answers;
        bool succeeds;
        const char* box;
    } cases[] = {
        {TransferDirection::Read, {true}, true, "retry? Unable to open file:\nP"},
        {TransferDirection::Read, {false}, false, "retry? Unable to open file:\nP"},
        {TransferDirection::Write, {true}, true, "retry? Unable to create file:\nP"},
        {TransferDirection::Write, {false}, false, "retry? Unable to create file:\nP"},
    };
    for (const Case& c : cases) {
        MemoryFiles files;
        files.files["P"] = "payload";
        // One failure is enough: the first open fails, and a retry succeeds because the count is
        // then zero.
        files.failing_opens["P"] = 1;
        ScriptedMediaUi ui;
        ui.retry_answers = c.answers;
        // The same text as in the file, so one final comparison serves both directions. In the
        // aborted write it also shows that the failed open did not empty the file.
        String buffer = "payload";
        EXPECT_EQ(transfer_whole_file(ui, files, "P", buffer, c.direction, "C", "T"), c.succeeds);
        ASSERT_FALSE(ui.events.empty());
        // The box is the first event, so no progress window was opened before the file was.
        EXPECT_EQ(ui.events.front(), c.box);
        // Failed opens are recorded too: the failure and its retry make two, an abort leaves one.
        EXPECT_EQ(files.opened.size(), c.succeeds ? 2u : 1u);
        EXPECT_EQ(files.files["P"], "payload");
    }
}

TEST(MediaTransfer, FailedStepClosesTheWindowAndRetryStartsOver) {
    for (TransferDirection direction : {TransferDirection::Read, TransferDirection::Write}) {
        const bool reading = direction == TransferDirection::Read;
        MemoryFiles files;
        files.files["Q"] = pattern(6000);
        (reading ? files.failing_reads : files.failing_writes)["Q"] = 1;
        ScriptedMediaUi ui;
        ui.retry_answers = {true};
        // Reading starts with an empty buffer and must fill it; writing starts with the data and
        // must still have it after the failed attempt, because the retry sends it again.
        String buffer = reading ? String() : as_string(pattern(6000));
        ASSERT_TRUE(transfer_whole_file(ui, files, "Q", buffer, direction, "C", "T"));
        EXPECT_EQ(buffer, as_string(pattern(6000)));
        EXPECT_EQ(files.files["Q"], pattern(6000));
        const std::string box = std::string("retry? An error occurred ") +
                                (reading ? "reading from" : "writing to") + " file:\nQ";
        // The window closes before the question appears and a new one opens for the second
        // attempt, so the box never stands behind a progress window.
        EXPECT_EQ(ui.events, (std::vector<std::string>{"progress C | T", "progress closed", box,
                                                        "progress C | T", "progress closed"}));
        // The retry opened the file again and began at byte 0.
        EXPECT_EQ(files.opened.size(), 2u);
        // The failed attempt reported a single update, since its first chunk already failed. Entry
        // 1 is thus the first update of the retry, and 0 shows that it did not resume.
        EXPECT_EQ(ui.progress[1].first, 0);
    }
}

TEST(MediaTransfer, AbortAfterAFailedStepFails) {
    MemoryFiles files;
    files.files["Q"] = pattern(6000);
    files.failing_reads["Q"] = 1;
    // No answers are scripted, so the question is answered with Abort.
    ScriptedMediaUi ui;
    String buffer;
    EXPECT_FALSE(read_file(ui, files, "Q", buffer));
    EXPECT_EQ(files.opened.size(), 1u);
    EXPECT_EQ(ui.only("progress closed").size(), 1u);
}

TEST(MediaTransfer, CancelEndsWithFailureAndNoQuestion) {
    MemoryFiles files;
    files.files["Z"] = pattern(10000);
    ScriptedMediaUi ui;
    ui.cancel_after_updates = 3;
    String buffer;
    EXPECT_FALSE(read_file(ui, files, "Z", buffer));
    // Three steps of 500 bytes go through, and the fourth update reports the cancel before its
    // step is read.
    EXPECT_EQ(ui.progress.size(), 4u);
    // Cancelling and a failed step both return false, but only a failed step may lead to the
    // question; asking after a cancel would invite the user to repeat what was just stopped.
    EXPECT_TRUE(ui.only("retry?").empty());
    EXPECT_EQ(ui.events.back(), "progress closed");
}

TEST(MediaTransfer, RealFilesRoundTrip) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const String folder = String::format("%s/media_transfer_%d", ::testing::TempDir().c_str(),
                                         static_cast<int>(getpid()));
    ASSERT_TRUE(create_folder(folder));
    const String path = join(folder, "copy.bin");
    // One object serves three transfers in turn, so it must be ready for a new open after a
    // finished write and after a finished read.
    RealTransferFile file;
    ScriptedMediaUi ui;
    // 70000 bytes give a chunk of 3500 and so twenty steps on the real file, with zero bytes in
    // the data.
    String written = as_string(pattern(70000));
    ASSERT_TRUE(transfer_whole_file(ui, file, path, written, TransferDirection::Write, "C", "W"));
    String read;
    ASSERT_TRUE(transfer_whole_file(ui, file, path, read, TransferDirection::Read, "C", "R"));
    EXPECT_EQ(read, written);
    // A missing file: the open failure box, Abort.
    const String missing = join(folder, "missing.bin");
    EXPECT_FALSE(transfer_whole_file(ui, file, missing, read, TransferDirection::Read, "C", "R"));
    // The box is the last event, so no window opened after it. Its text is the same as with the
    // files in memory, since it is built from the path and the direction.
    EXPECT_EQ(ui.events.back(), std::string("retry? Unable to open file:\n") + missing.c_str());
    delete_file(path);
    remove_folder(folder);
}
