// Copy to media: the refusals, the disk-by-disk copy with its questions and
// progress texts, cancelling, the verification choices and the drive list.
#include <gtest/gtest.h>

#include "archive/media_copy.h"
#include "archive/media_copy_drives.h"
#include "core/file_system.h"
#include "media_test_support.h"

using namespace crw;
using namespace crw::archive;
using crw::test::MemoryFiles;
using crw::test::ScriptedMediaUi;

namespace {

// Builds reproducible contents, so a copy can be compared byte for byte with its source. The cast
// keeps the low eight bits of the shifted sum: with seed 1, byte 0 is 1 >> 9 = 0 and byte 1 is
// 2654435762 >> 9 = 5184444, stored as 188. Zero bytes and bytes above 127 therefore occur in the
// data.
std::string pattern(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 9);
    return bytes;
}

// A built archive of three files: Setup.EXE, Part2.CRX and Part3.CRX.
struct BuiltArchive {
    MemoryFiles files;
    MediaCopyJob job;
    BuiltArchive() {
        job.product_selected = true;
        // The target has no extension here, while the first output is Setup.EXE and the later ones
        // are the prefix plus the disk number in the same folder. The fake file layer looks paths
        // up exactly, so a change to these job fields needs the same change in the keys below.
        job.target_file = "C:\\out\\Setup";
        job.span_prefix = "Part";
        job.num_disks = 3;
        job.drive = 'B';
        // With a step of a twentieth and at least 256 bytes, the first two files take twenty steps
        // each, while the 300 bytes of the last take two, 256 and then 44.
        files.files["C:\\out\\Setup.EXE"] = pattern(9000, 1);
        files.files["C:\\out\\Part2.CRX"] = pattern(7000, 2);
        files.files["C:\\out\\Part3.CRX"] = pattern(300, 3);
    }
    bool copied(const char* source, const char* target) {
        // The count comes first because operator[] on the map would create a missing target as an
        // empty entry and so change what later checks see.
        return files.files.count(target) && files.files[target] == files.files[source];
    }
};

}  // namespace

TEST(MediaCopy, RefusesWithoutAProductOrABuiltArchive) {
    {
        BuiltArchive a;
        a.job.product_selected = false;
        ScriptedMediaUi ui;
        EXPECT_EQ(copy_archive_to_media(a.job, ui, a.files), MediaCopyResult::NoProduct);
        EXPECT_EQ(ui.events, (std::vector<std::string>{
                                 "error You must select a product before you copy an archive to media.",
                                 "focus product list"}));
        // A missing product is refused before the outputs are even looked for, so not a single
        // open is recorded.
        EXPECT_TRUE(a.files.opened.empty());
    }
    // No disks recorded, or one output file missing: nothing is asked.
    for (int variant = 0; variant < 2; ++variant) {
        BuiltArchive a;
        // Variant 1 removes the last of the three files, so finding the first ones must not be
        // enough to start asking for disks.
        if (variant == 0)
            a.job.num_disks = 0;
        else
            a.files.files.erase("C:\\out\\Part3.CRX");
        ScriptedMediaUi ui;
        EXPECT_EQ(copy_archive_to_media(a.job, ui, a.files), MediaCopyResult::NotBuilt);
        EXPECT_EQ(ui.events, (std::vector<std::string>{
                                 "error The archive needs to be built before it can be copied to media."}));
    }
}

TEST(MediaCopy, CopiesEveryDiskWithItsQuestionAndVerification) {
    BuiltArchive a;
    ScriptedMediaUi ui;
    ASSERT_EQ(copy_archive_to_media(a.job, ui, a.files), MediaCopyResult::Copied);
    EXPECT_TRUE(a.copied("C:\\out\\Setup.EXE", "B:\\Setup.EXE"));
    EXPECT_TRUE(a.copied("C:\\out\\Part2.CRX", "B:\\Part2.CRX"));
    EXPECT_TRUE(a.copied("C:\\out\\Part3.CRX", "B:\\Part3.CRX"));
    std::vector<std::string> expected;
    // A disk gives one question and three windows that open and close, seven events in all; three
    // disks and the closing message make 22. Progress updates are missing from the list because
    // the scripted UI stores them separately.
    for (int k = 1; k <= 3; ++k) {
        expected.push_back("ask Insert Disk | Please insert disk #" + std::to_string(k) + " into drive B:");
        for (const char* text : {"Reading archive...", "Writing archive...", "Verifying archive integrity..."}) {
            expected.push_back(std::string("progress Copy Archive To Media | ") + text);
            expected.push_back("progress closed");
        }
    }
    expected.push_back("info Copy Archive to Media | The archive has successfully been copied to the B: drive.");
    EXPECT_EQ(ui.events, expected);
    // The disk-1 question comes only after every output file was found.
    EXPECT_EQ(a.files.opened[3], "R C:\\out\\Setup.EXE");
}

TEST(MediaCopy, OneFileArchiveGoesToTheRootUnderItsOwnName) {
    MemoryFiles files;
    files.files["D:\\build\\Tool.EXE"] = pattern(5000, 9);
    MediaCopyJob job;
    job.product_selected = true;
    // The extension is already part of the target here, and the copy must not add a second one. No
    // span prefix is set, since a single disk has no continuation files.
    job.target_file = "D:\\build\\Tool.EXE";
    job.num_disks = 1;
    job.drive = 'A';
    ScriptedMediaUi ui;
    ASSERT_EQ(copy_archive_to_media(job, ui, files), MediaCopyResult::Copied);
    // If the target were missing, operator[] would yield an empty string, which still differs from
    // the 5000 source bytes, so the comparison fails as it should.
    EXPECT_EQ(files.files["A:\\Tool.EXE"], files.files["D:\\build\\Tool.EXE"]);
    EXPECT_EQ(ui.only("ask").size(), 1u);
}

TEST(MediaCopy, CancellingADiskEndsSilentlyAndKeepsEarlierDisks) {
    BuiltArchive a;
    ScriptedMediaUi ui;
    // Disk 1 is confirmed and disk 2 refused. The third question is not reached; an empty script
    // would have answered OK to it.
    ui.ok_answers = {true, false};
    EXPECT_EQ(copy_archive_to_media(a.job, ui, a.files), MediaCopyResult::Cancelled);
    EXPECT_TRUE(a.copied("C:\\out\\Setup.EXE", "B:\\Setup.EXE"));
    EXPECT_EQ(a.files.files.count("B:\\Part2.CRX"), 0u);
    EXPECT_TRUE(ui.only("info").empty());
    EXPECT_TRUE(ui.only("error").empty());
}

TEST(MediaCopy, AFailedTransferEndsTheCopy) {
    BuiltArchive a;
    // The first chunk written to disk 2 fails. Opening for writing has by then created
    // B:\Part2.CRX as an empty entry, which is why the check below looks at the third file and not
    // at the second.
    a.files.failing_writes["B:\\Part2.CRX"] = 1;
    ScriptedMediaUi ui;  // answers Abort
    EXPECT_EQ(copy_archive_to_media(a.job, ui, a.files), MediaCopyResult::Failed);
    EXPECT_EQ(ui.only("retry?"),
              (std::vector<std::string>{"retry? An error occurred writing to file:\nB:\\Part2.CRX"}));
    EXPECT_EQ(a.files.files.count("B:\\Part3.CRX"), 0u);
    EXPECT_TRUE(ui.only("info").empty());
}

// The test damages the copy between writing and reading back: the first
// `damaged_reads` read-backs of B:\Part2.CRX see a flipped byte.
TEST(MediaCopy, VerificationMismatchOffersThreeChoices) {
    struct Case {
        const char* name;
        // Answers are used up in order, one for each mismatch. In the last case the first
        // read-back and five retries see damage, giving six questions; the sixth answer saves
        // again, and the seventh read-back is clean.
        std::deque<VerifyChoice> answers;
        int damaged_reads;  // read-backs that see the damage
        MediaCopyResult result;
        size_t questions;
        // Counts opens for writing, not chunks: a retried verification leaves it at 1, saving
        // again makes it 2.
        size_t writes_of_part2;
    } cases[] = {
        {"save again repairs", {VerifyChoice::SaveAgain}, 1, MediaCopyResult::Copied, 1, 2},
        {"retry sees the repaired medium", {VerifyChoice::RetryVerification}, 1, MediaCopyResult::Copied, 1, 1},
        {"abort", {VerifyChoice::Abort}, 1, MediaCopyResult::Aborted, 1, 1},
        {"retries without end",
         {VerifyChoice::RetryVerification, VerifyChoice::RetryVerification, VerifyChoice::RetryVerification,
          VerifyChoice::RetryVerification, VerifyChoice::RetryVerification, VerifyChoice::SaveAgain},
         6, MediaCopyResult::Copied, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltArchive a;
        // A working copy, because the hook counts it down while the table entry stays const.
        int damaged_reads = c.damaged_reads;
        // A read-back that sees a damaged byte; the damage is gone by the
        // next time the file is opened (a flaky read), and a write replaces
        // the file in any case.
        bool flipped = false;
        // The hook runs before the open takes effect, so a read-back sees the flipped byte and a
        // write still finds the old contents to restore before they are cleared. It holds
        // references to the locals of this pass and must not outlive them.
        a.files.on_open = [&](const std::string& path, TransferDirection direction) {
            if (path != "B:\\Part2.CRX") return;
            // On the first open for writing this creates an empty entry. Index 4321 is not touched
            // then, because nothing is flipped yet; at the later opens the file holds its 7000
            // bytes.
            std::string& bytes = a.files.files[path];
            // XOR with the same mask restores the byte. Undoing the old flip before making a new
            // one matters: otherwise two damaged reads in a row would cancel out and the second
            // would match.
            if (flipped) bytes[4321] ^= 0x20;
            flipped = false;
            if (direction == TransferDirection::Read && damaged_reads > 0) {
                --damaged_reads;
                bytes[4321] ^= 0x20;
                flipped = true;
            }
        };
        ScriptedMediaUi ui;
        ui.verify_answers = c.answers;
        EXPECT_EQ(copy_archive_to_media(a.job, ui, a.files), c.result);
        EXPECT_EQ(ui.only("verify"), std::vector<std::string>(c.questions, "verify Error | The media verification failed."));
        size_t writes = 0;
        // The comparison adds 1 or 0, so this counts the opens of the second disk's file for
        // writing.
        for (const std::string& o : a.files.opened) writes += o == "W B:\\Part2.CRX";
        EXPECT_EQ(writes, c.writes_of_part2);
        const bool copied = c.result == MediaCopyResult::Copied;
        EXPECT_EQ(a.files.files.count("B:\\Part3.CRX"), copied ? 1u : 0u);
        if (copied) {
            // The read-back that passed has already undone the flip at its open, so the stored
            // bytes equal the source again. After Abort the flip is still in place, hence the
            // condition.
            EXPECT_TRUE(a.copied("C:\\out\\Part2.CRX", "B:\\Part2.CRX"));
        }
        EXPECT_EQ(ui.only("info").size(), copied ? 1u : 0u);
    }
}

TEST(MediaCopy, VerifyChoicesAndTargets) {
    EXPECT_EQ(verify_choice_texts().size(), 3);
    EXPECT_EQ(verify_choice_texts()[0], String("Retry the verification"));
    EXPECT_EQ(verify_choice_texts()[1], String("Save the file again"));
    EXPECT_EQ(verify_choice_texts()[2], String("Abort the operation"));
    struct Case {
        char drive;
        const char* source;
        const char* target;
    } cases[] = {{'A', "C:\\dir\\Setup.EXE", "A:\\Setup.EXE"},
                 {'E', "Setup.EXE", "E:\\Setup.EXE"},
                 {'A', "C:\\a\\b\\Disk12.CRX", "A:\\Disk12.CRX"}};
    // Only the last path component survives, placed in the root of the drive; a source without any
    // folder works too.
    for (const Case& c : cases) EXPECT_EQ(media_target(c.drive, c.source), String(c.target));
}

namespace {
// Stands in for the system's drive query. R repeats the code of A, so that a match is expected
// beyond the first letters, and the default covers letters that have no drive.
uint32_t machine_drives(char letter) {
    switch (letter) {
        case 'A': return 5;   // floppy
        case 'C': return 3;   // hard drive
        case 'D': return 13;  // CD-ROM
        case 'F': return 33;  // network
        case 'G': return 17;  // RAM drive
        case 'R': return 5;
        default: return 0;
    }
}
uint32_t machine_without_a(char letter) { return letter == 'A' ? 0 : machine_drives(letter); }
uint32_t machine_without_media(char letter) { return letter == 'C' ? 3 : 0; }
}  // namespace

TEST(MediaCopyDrives, ListsRemovableAndCdRomDrivesWithAPreselected) {
    EXPECT_EQ(removable_drive_letters(&machine_drives), String("ADR"));
    EXPECT_EQ(preselected_drive("ADR"), 0);
    EXPECT_EQ(removable_drive_letters(&machine_without_a), String("DR"));
    EXPECT_EQ(preselected_drive("DR"), 0);
    // Drive A is preselected wherever it stands in the list; without it the first entry is taken,
    // and an empty list gives -1. The order DAR does not come from the listing above, but shows
    // that A is searched for and not assumed to be first.
    EXPECT_EQ(preselected_drive("DAR"), 1);
    EXPECT_EQ(removable_drive_letters(&machine_without_media), String(""));
    EXPECT_EQ(preselected_drive(""), -1);
}
