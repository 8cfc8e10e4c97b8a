// Copy to media as a person sees it, on the real windows (media_copy_helper
// runs the command; media_drive.sh provides the removable drive): the drive
// choice, one insert-disk question per file, a floppy-size spanned archive
// arriving byte-identical, a copy damaged between write and read-back offering
// the three choices and repaired by "Save the file again", and a missing
// output file refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "archive/media_copy.h"
#include "archive/media_copy_drives.h"
#include "archive/spanning.h"
#include "core/file.h"
#include "tools/uidriver/ui_driver.h"

using namespace crw;
using crw::uidriver::Dialog;

namespace {

// Drives the helper executable from outside, one process per test. The fixture writes three source
// files and keeps their bytes in memory, start() passes the job through environment variables, and
// the test body then answers the helper's boxes in the order they appear. The handle of the last
// answered box is threaded through choose_drive() and answer() so that next_box() can tell a new
// box from one still closing. Once the last box is dismissed, the helper's exit code is compared
// with a MediaCopyResult, and the successful runs also compare the files on the drive with the
// bytes in memory.
constexpr int kTimeoutMs = 30000;

// Returns 0 when the variable is missing or empty, which SetUp() turns into a failure; otherwise
// only its first character counts.
char drive() {
    const char* letter = std::getenv("CRW_REMOVABLE_DRIVE");
    return letter && *letter ? letter[0] : 0;
}

// The transfer's progress windows carry the copy's caption and only a Cancel
// button (the drive choice has OK as well); their text may not be set yet
// when they are read.
bool is_progress(const Dialog& d) {
    if (d.caption != archive::kMediaCopyCaption) return false;
    // One button other than Cancel is enough to make it a real box. A window read before it has
    // any buttons still counts as progress, so next_box() polls again instead of answering it.
    for (const uidriver::Control& button : d.buttons)
        if (button.text != "Cancel") return false;
    return true;
}

// The next box the helper shows, passing over its progress windows and the
// box answered last (until it is gone).
bool next_box(uidriver::Process& process, HWND previous, Dialog& box) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps to zero
    // during the wait.
    while (GetTickCount() - start < static_cast<DWORD>(kTimeoutMs)) {
        if (!process.wait_for_dialog(box, kTimeoutMs)) return false;
        // The box is a snapshot, so its window may have closed since it was read; IsWindow drops
        // such a stale one.
        if (box.window != previous && IsWindow(box.window) && !is_progress(box)) return true;
        Sleep(30);
    }
    return false;
}

String pattern(int32_t length, uint32_t seed) {
    String bytes;
    bytes.set_length(length);
    // The product wraps modulo 2^32, and the cast keeps the low eight bits after the shift. For i
    // = 1 and seed 7, 2654435768 >> 13 is 324027, whose low byte is 187. The same length and seed
    // give the same bytes on each run.
    for (int32_t i = 0; i < length; ++i) bytes.data()[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    return bytes;
}

class MediaWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no helper starts
        // without a drive.
        ASSERT_NE(drive(), 0) << "run through media_drive.sh";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep the source files of different tests and runs apart.
        folder_ = join(temp_folder(), String::format("crw_media_window_%s_%lu", info->name(), GetCurrentProcessId()));
        create_folder(folder_);
        target_ = join(folder_, "Spanned");
        const int32_t sizes[] = {1454080, archive::kFloppyMediaSize, 98765};
        for (int k = 1; k <= 3; ++k) {
            // Disks count from 1 and the arrays from 0: disk 2 takes sizes[1] and seed 14, and is
            // kept as contents_[1].
            contents_.add(pattern(sizes[k - 1], 7 * k));
            write_whole_file(archive::output_file_name(target_, "", k), contents_[k - 1]);
            // Removes copies left by an earlier test, so expect_copied() cannot pass on old files.
            delete_file(String::format("%c:\\%s", drive(), name_of(archive::output_file_name(target_, "", k)).c_str()));
        }
    }
    void start(uidriver::Process& process, const char* damage) {
        // The variables are set in this process for the helper to inherit, so this must come
        // before process.start(). An empty damage name switches the helper's byte flip off.
        SetEnvironmentVariableA("CRW_MEDIA_TARGET", target_.c_str());
        SetEnvironmentVariableA("CRW_MEDIA_DISKS", "3");
        SetEnvironmentVariableA("CRW_MEDIA_DAMAGE", damage);
        const std::string helper = program_file("media_copy_helper.exe").c_str();
        // The quotes keep a program path with spaces together as one argument.
        ASSERT_TRUE(process.start(helper, "\"" + helper + "\""));
    }
    // Answers the drive choice (the removable drive preselected).
    void choose_drive(uidriver::Process& process, HWND& last) {
        Dialog box;
        ASSERT_TRUE(next_box(process, last, box));
        EXPECT_EQ(box.caption, "Copy Archive To Media");
        EXPECT_NE(box.joined_text().find(archive::kDriveChoiceText), std::string::npos) << box.to_json();
        ASSERT_TRUE(uidriver::press_button(box, "OK")) << box.to_json();
        last = box.window;
    }
    // Matches the caption exactly but the text only as a part, since the joined text may hold more
    // than the message. A mismatch is recorded and the button still pressed, so the helper can go
    // on; last changes only after a successful press.
    void answer(uidriver::Process& process, HWND& last, const std::string& caption, const std::string& text,
                const std::string& button) {
        Dialog box;
        ASSERT_TRUE(next_box(process, last, box)) << "waiting for " << text;
        EXPECT_EQ(box.caption, caption) << box.to_json();
        EXPECT_NE(box.joined_text().find(text), std::string::npos) << box.to_json();
        ASSERT_TRUE(uidriver::press_button(box, button)) << box.to_json();
        last = box.window;
    }
    std::string insert_disk(int k) const {
        return "Please insert disk #" + std::to_string(k) + " into drive " + drive() + ":";
    }
    std::string done_text() const {
        // The std::string comes first so that the drive letter is appended as a character; adding
        // a char to a bare literal would move the pointer instead.
        return std::string("The archive has successfully been copied to the ") + drive() + ": drive.";
    }
    void expect_copied() {
        for (int k = 1; k <= 3; ++k) {
            String copy;
            const String on_drive =
                String::format("%c:\\%s", drive(), name_of(archive::output_file_name(target_, "", k)).c_str());
            // A file that can't be read ends the check here, while differing contents are reported
            // and the next disk is still compared.
            ASSERT_TRUE(read_whole_file(on_drive, copy)) << on_drive.c_str();
            EXPECT_TRUE(copy == contents_[k - 1]) << on_drive.c_str();
        }
    }

    String folder_, target_;
    Array<String> contents_;
};

}  // namespace

TEST_F(MediaWindowTest, SpannedArchiveCopiesDiskByDisk) {
    uidriver::Process process;
    start(process, "");
    // No box has been answered yet, and a null handle matches no real window, so the first box is
    // accepted.
    HWND last = nullptr;
    choose_drive(process, last);
    for (int k = 1; k <= 3; ++k) answer(process, last, "Insert Disk", insert_disk(k), "OK");
    // This message has to be dismissed before the wait below, because the helper returns its
    // result only after the command ends.
    answer(process, last, "Copy Archive to Media", done_text(), "OK");
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    EXPECT_EQ(exit_code, static_cast<DWORD>(archive::MediaCopyResult::Copied));
    expect_copied();
}

TEST_F(MediaWindowTest, DamagedReadBackOffersThreeChoicesAndSaveAgainRepairs) {
    uidriver::Process process;
    // The name matches the second output file, so disk 1 verifies normally and the error box is
    // expected right after disk 2 is inserted. The helper flips a byte only once, which lets the
    // second save read back intact.
    start(process, "Disk2.CRX");
    HWND last = nullptr;
    choose_drive(process, last);
    answer(process, last, "Insert Disk", insert_disk(1), "OK");
    answer(process, last, "Insert Disk", insert_disk(2), "OK");
    // Handled without answer() because the button labels and their order are checked before one is
    // pressed.
    Dialog box;
    ASSERT_TRUE(next_box(process, last, box));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.joined_text().find("The media verification failed."), std::string::npos) << box.to_json();
    // Fatal, because the lines below index three buttons.
    ASSERT_EQ(box.buttons.size(), 3u) << box.to_json();
    EXPECT_EQ(box.buttons[0].text, "Retry the verification");
    EXPECT_EQ(box.buttons[1].text, "Save the file again");
    EXPECT_EQ(box.buttons[2].text, "Abort the operation");
    ASSERT_TRUE(uidriver::press_button(box, "Save the file again"));
    last = box.window;
    // Saving again asks for no new insertion of disk 2; the next question is already for disk 3.
    answer(process, last, "Insert Disk", insert_disk(3), "OK");
    answer(process, last, "Copy Archive to Media", done_text(), "OK");
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    EXPECT_EQ(exit_code, static_cast<DWORD>(archive::MediaCopyResult::Copied));
    // The flipped byte was written to the drive itself, so a match for disk 2 shows that the file
    // was really rewritten.
    expect_copied();
}

TEST_F(MediaWindowTest, MissingOutputFileIsRefused) {
    // Takes away the middle file after SetUp() has written all three, leaving disks 1 and 3 in
    // place. The refusal is expected straight after the drive choice, before any insert-disk
    // question.
    delete_file(archive::output_file_name(target_, "", 2));
    uidriver::Process process;
    start(process, "");
    HWND last = nullptr;
    choose_drive(process, last);
    answer(process, last, "Error", "The archive needs to be built before it can be copied to media.", "OK");
    DWORD exit_code = 99;
    ASSERT_TRUE(process.wait_for_exit(kTimeoutMs, exit_code));
    EXPECT_EQ(exit_code, static_cast<DWORD>(archive::MediaCopyResult::NotBuilt));
}
