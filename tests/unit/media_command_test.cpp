// The builder's copy commands: the job taken from the selected product, the
// drive choice before the copy, and "Copy archive to A:".
#include <gtest/gtest.h>

#include "builder/media_copy_command.h"
#include "media_test_support.h"

using namespace crw;
using namespace crw::archive;
using crw::builder::MediaCopyCommandUi;

namespace {

// Plays the drive dialog itself and passes every other call on to the scripted UI, whose recorded
// events the tests read through inner. The two parts together satisfy the full interface.
class ChoosingUi : public MediaCopyCommandUi {
public:
    test::ScriptedMediaUi inner;  // everything but the drive choice
    bool confirm = true;
    char answer = 0;  // 0: keep the preselected letter
    String offered;
    // No valid index is negative, so finding -2 afterwards proves that the dialog was never shown.
    int32_t preselected = -2;

    bool choose_drive(const String& letters, int32_t selected, char& drive) override {
        // Recorded before the cancel check, so a cancelled dialog leaves its trace too.
        offered = letters;
        preselected = selected;
        if (!confirm) return false;
        // Without a scripted answer the preselected letter is taken, which requires selected to be
        // a valid index: "A" with index 0 gives 'A'.
        drive = answer ? answer : letters[selected];
        return true;
    }
    bool ask_retry(const String& t) override { return inner.ask_retry(t); }
    void open_progress(const String& c, const String& t) override { inner.open_progress(c, t); }
    bool update_progress(int64_t d, int64_t s) override { return inner.update_progress(d, s); }
    void close_progress() override { inner.close_progress(); }
    void error(const String& t) override { inner.error(t); }
    void focus_product_list() override { inner.focus_product_list(); }
    bool ask_ok_cancel(const String& t, const String& c) override { return inner.ask_ok_cancel(t, c); }
    VerifyChoice ask_verification(const String& t, const String& c) override { return inner.ask_verification(t, c); }
    void information(const String& t, const String& c) override { inner.information(t, c); }
};

// The spaces around the target file and the blank span prefix are deliberate input for the job
// test. Two disks match the two files made by built_files.
StoreSession built_product() {
    StoreSession session;
    session.company = "Acme";
    session.product = "Anvil";
    session.record.set_text(Option::TargetFile, "  C:\\out\\Anvil ");
    session.record.num_disks = 2;
    session.app.span_prefix = " ";
    return session;
}

// The names follow from the job: the trimmed target plus ".EXE" for disk 1, then the default
// prefix, the disk number and ".CRX" for disk 2. The different sizes and letters make a mixed-up
// copy visible.
test::MemoryFiles built_files() {
    test::MemoryFiles files;
    files.files["C:\\out\\Anvil.EXE"] = std::string(3000, 'x');
    files.files["C:\\out\\Disk2.CRX"] = std::string(700, 'y');
    return files;
}

}  // namespace

TEST(MediaCommand, JobComesFromTheSelectedProduct) {
    const MediaCopyJob job = builder::media_copy_job(built_product(), 'E');
    EXPECT_TRUE(job.product_selected);
    // The surrounding spaces are gone, and below the blank prefix has fallen back to "Disk".
    EXPECT_EQ(job.target_file, String("C:\\out\\Anvil"));
    EXPECT_EQ(job.span_prefix, String("Disk"));
    EXPECT_EQ(job.num_disks, 2);
    EXPECT_EQ(job.drive, 'E');
    // A new session has no company or product, so the job must report that nothing is selected.
    StoreSession none;
    EXPECT_FALSE(builder::media_copy_job(none, 'A').product_selected);
}

TEST(MediaCommand, ChoosesADriveThenCopies) {
    StoreSession session = built_product();
    test::MemoryFiles files = built_files();
    ChoosingUi ui;
    // Differs from the preselected 'A', so the copy can reach R: only if the answer is really
    // used.
    ui.answer = 'R';
    EXPECT_EQ(builder::copy_archive_to_chosen_media(session, "ADR", ui, files), MediaCopyResult::Copied);
    EXPECT_EQ(ui.offered, String("ADR"));
    EXPECT_EQ(ui.preselected, 0);
    // The copy goes to the root of the chosen drive under the same file name.
    EXPECT_EQ(files.files["R:\\Anvil.EXE"], files.files["C:\\out\\Anvil.EXE"]);
    EXPECT_EQ(files.files["R:\\Disk2.CRX"], files.files["C:\\out\\Disk2.CRX"]);
    EXPECT_EQ(ui.inner.only("ask")[0], "ask Insert Disk | Please insert disk #1 into drive R:");
}

TEST(MediaCommand, CancelledChoiceAndMissingProductDoNothingElse) {
    {
        test::MemoryFiles files = built_files();
        ChoosingUi ui;
        ui.confirm = false;
        EXPECT_EQ(builder::copy_archive_to_chosen_media(built_product(), "A", ui, files),
                  MediaCopyResult::Cancelled);
        // The dialog is cancelled before any prompt, progress window or file access.
        EXPECT_TRUE(ui.inner.events.empty());
        EXPECT_TRUE(files.opened.empty());
    }
    {
        StoreSession session = built_product();
        // The company remains, so the missing product alone must stop the command before the
        // dialog.
        session.product.clear();
        test::MemoryFiles files = built_files();
        ChoosingUi ui;
        EXPECT_EQ(builder::copy_archive_to_chosen_media(session, "A", ui, files), MediaCopyResult::NoProduct);
        EXPECT_EQ(ui.preselected, -2);  // no drive choice shown
        EXPECT_EQ(ui.inner.events,
                  (std::vector<std::string>{"error You must select a product before you copy an archive to media.",
                                            "focus product list"}));
    }
}

// Takes the plain scripted UI, as the drive is fixed and no choice is offered.
TEST(MediaCommand, CopyToDriveAAsksForDiskOneInA) {
    test::MemoryFiles files = built_files();
    test::ScriptedMediaUi ui;
    StoreSession session = built_product();
    // One disk means one prompt, even though Disk2.CRX also exists among the files.
    session.record.num_disks = 1;
    EXPECT_EQ(builder::copy_archive_to_drive_a(session, ui, files), MediaCopyResult::Copied);
    EXPECT_EQ(ui.only("ask"), std::vector<std::string>{"ask Insert Disk | Please insert disk #1 into drive A:"});
    EXPECT_EQ(files.files["A:\\Anvil.EXE"], files.files["C:\\out\\Anvil.EXE"]);
    // Never built: no disks recorded.
    session.record.num_disks = 0;
    // A fresh UI keeps the events of the first copy apart. The archive files are still there, so
    // the result rests on the recorded disk count of 0.
    test::ScriptedMediaUi again;
    EXPECT_EQ(builder::copy_archive_to_drive_a(session, again, files), MediaCopyResult::NotBuilt);
}
