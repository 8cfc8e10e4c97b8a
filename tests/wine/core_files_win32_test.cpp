// The Windows side of the file layer under Wine: drives, short names,
// attributes, processes and version resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "core/fatal.h"
#include "core/file.h"

namespace crw {
namespace {

// Gives each test a new folder of its own below the temporary folder, and removes it with all its
// content afterwards.
class Win32FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_fatal_mode(FatalMode::Throw);
        String unique = temp_name(temp_folder());
        ASSERT_FALSE(unique.empty());
        // The name must be free before create_folder, because a file and a folder cannot share one
        // name.
        ASSERT_TRUE(delete_file(unique));
        folder_ = unique;
        ASSERT_TRUE(create_folder(folder_));
    }
    void TearDown() override {
        // rmdir /s takes the whole tree, whatever the test left in it. The call waits, so the
        // folder is dealt with before the next test starts.
        String command = String::format("cmd.exe /c rmdir /s /q \"%s\"", folder_.c_str());
        run_program(command, kRunWait | kRunHidden);
    }
    String folder_;
};

String helper_path() { return program_file("core_child_helper.exe"); }

TEST_F(Win32FileTest, RunProgramWithWaitReturnsAfterTheChildEnds) {
    String marker = join(folder_, "marker.txt");
    // The helper sleeps 1500 ms, writes the marker and ends with code 7, so marker, time and exit
    // code each show that the call waited.
    String command = String::format("\"%s\" 1500 \"%s\" 7", helper_path().c_str(), marker.c_str());
    DWORD started = GetTickCount();
    uint32_t exit_code = 0;
    ASSERT_TRUE(run_program(command, kRunWait | kRunHidden, &exit_code));
    // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
    DWORD elapsed = GetTickCount() - started;
    EXPECT_TRUE(file_exists(marker));
    EXPECT_EQ(exit_code, 7u);
    // The limit is 100 ms below the sleep, since the tick count advances in coarse steps.
    EXPECT_GE(elapsed, 1400u);

    // Without the wait option the call returns while the child still sleeps.
    String late = join(folder_, "late.txt");
    command = String::format("\"%s\" 3000 \"%s\" 0", helper_path().c_str(), late.c_str());
    ASSERT_TRUE(run_program(command, kRunHidden));
    // The child writes this file only after 3 seconds, so its absence shows that the call came
    // back early.
    EXPECT_FALSE(file_exists(late));

    EXPECT_FALSE(run_program("\"C:\\no such folder\\nothing.exe\"", kRunWait));
}

TEST_F(Win32FileTest, FileVersionTexts) {
    EXPECT_STREQ(file_version(helper_path()).c_str(), "1.2.3b.40");
    // Each part is padded with zeros to ten characters, letter included, and the letter becomes a
    // capital: "3b" turns into 000000003B. Plain text comparison then orders versions by number.
    EXPECT_STREQ(sortable_version(file_version(helper_path())).c_str(),
                 "0000000001.0000000002.000000003B.0000000040");
    String plain = join(folder_, "plain.txt");
    ASSERT_TRUE(write_whole_file(plain, "no resources"));
    // A file without a version resource and a missing file both give an empty text, not an error.
    EXPECT_STREQ(file_version(plain).c_str(), "");
    EXPECT_STREQ(file_version(join(folder_, "missing.exe")).c_str(), "");
}

TEST_F(Win32FileTest, ShortNames) {
    String long_folder = join(folder_, "A Rather Long Folder Name");
    ASSERT_TRUE(create_folder(long_folder));
    String long_file = join(long_folder, "some long file name.text");
    ASSERT_TRUE(write_whole_file(long_file, "short"));
    String short_form = short_path(long_file);
    // find gives a negative result when nothing is found. The check covers the full path, so the
    // folder's name must be shortened as well as the file's.
    EXPECT_LT(short_form.find(" "), 0) << short_form.c_str();
    EXPECT_LT(short_form.find("Rather"), 0) << short_form.c_str();
    String content;
    // Reading through the short form shows that it still names the same file.
    ASSERT_TRUE(read_whole_file(short_form, content));
    EXPECT_STREQ(content.c_str(), "short");
    // A path the system cannot shorten comes back unchanged.
    String missing = join(folder_, "not here at all.txt");
    EXPECT_STREQ(short_path(missing).c_str(), missing.c_str());

    FileInfo info;
    ASSERT_TRUE(begin_find_file(join(long_folder, "*.text"), info));
    EXPECT_STREQ(info.name.c_str(), "some long file name.text");
    // The 5 bytes of "short".
    EXPECT_EQ(info.size, 5);
    EXPECT_FALSE(info.short_name.empty());
    // No handle is passed, so the file layer itself holds the open search until this call ends it.
    end_find_file();
}

TEST_F(Win32FileTest, AttributesAndDelete) {
    String file = join(folder_, "attr.txt");
    ASSERT_TRUE(write_whole_file(file, "x"));
    ASSERT_TRUE(set_attributes(file, kAttributeReadOnly | kAttributeHidden));
    uint32_t attributes = file_attributes(file);
    EXPECT_TRUE(attributes & kAttributeReadOnly);
    EXPECT_TRUE(attributes & kAttributeHidden);
    ASSERT_TRUE(clear_attributes(file, kAttributeHidden));
    EXPECT_FALSE(file_attributes(file) & kAttributeHidden);
    EXPECT_TRUE(delete_file(file));  // read-only is cleared first
    EXPECT_FALSE(file_exists(file));
}

TEST_F(Win32FileTest, ExclusiveOpenKeepsOthersOut) {
    String file = join(folder_, "excl.bin");
    ASSERT_TRUE(write_whole_file(file, "1234"));
    File first, second;
    ASSERT_TRUE(first.open(file, true, true, true));
    // The file exists and can be read, so this failure comes from the exclusive open alone. The
    // same call succeeds once the first handle is closed.
    EXPECT_FALSE(second.open(file));
    first.close();
    EXPECT_TRUE(second.open(file));
}

TEST_F(Win32FileTest, FoldersAndDrives) {
    String windows = windows_folder();
    EXPECT_TRUE(is_absolute(windows)) << windows.c_str();
    EXPECT_TRUE(folder_exists(windows));
    EXPECT_TRUE(folder_exists(system_folder()));
    EXPECT_FALSE(folder_exists(join(folder_, "none")));

    EXPECT_EQ(drive_type_bits('C'), 3u);
    EXPECT_STREQ(drive_type_name('C').c_str(), "Hard Drive");
    Array<String> hard = list_drives(kDriveHardDisk);
    bool has_c = false;
    // An entry is the letter, a colon, a blank and the type name.
    for (const String& entry : hard) has_c = has_c || entry.equals("C: Hard Drive");
    EXPECT_TRUE(has_c);
    // The type name follows the drive letter, so a match lies above position 0.
    for (const String& entry : list_drives(kDriveRemovable)) {
        // Only floppy and CD-ROM drives are removable.
        EXPECT_TRUE(entry.find("Floppy") > 0 || entry.find("CD-ROM") > 0) << entry.c_str();
    }
    EXPECT_GT(free_space('C'), 0);
    EXPECT_GT(free_space("C:\\windows"), 0);
    // An unusable path gives -1, which stays distinct from 0 for a full drive.
    EXPECT_EQ(free_space(String()), -1);

    // Recursive creation up to the drive's root, then removal one by one.
    String deep = join(folder_, "p\\q\\r");
    // One call creates all three levels, but remove_folder takes one level at a time, so the
    // deepest goes first. A backslash at the end of the path is accepted.
    ASSERT_TRUE(create_folder(deep));
    EXPECT_TRUE(remove_folder(deep + "\\"));
    EXPECT_TRUE(remove_folder(join(folder_, "p\\q")));
    EXPECT_TRUE(remove_folder(join(folder_, "p")));
}

TEST_F(Win32FileTest, FileTimesAreLocal) {
    String file = join(folder_, "time.txt");
    ASSERT_TRUE(write_whole_file(file, "t"));
    DateTime written;
    ASSERT_TRUE(file_write_time(file, written));
    SYSTEMTIME now;
    // Windows keeps file times in UTC, so the date matches this clock only after conversion to
    // local time.
    GetLocalTime(&now);
    EXPECT_EQ(written.year, now.wYear);
    EXPECT_EQ(written.month, now.wMonth);
    EXPECT_EQ(written.day, now.wDay);
    EXPECT_FALSE(file_time_text(written).empty());
}

// Run by core_drives.sh in a prefix whose drive R: is a CD-ROM drive.
TEST(Win32Drives, CdRomDrive) {
    // The variable names the drive letter; without it the test is skipped, since an ordinary
    // prefix need not have such a drive.
    const char* letter = std::getenv("CRW_CDROM_DRIVE");
    if (!letter || !*letter) GTEST_SKIP() << "needs the CD-ROM prefix of core_drives.sh";
    EXPECT_EQ(drive_type_bits(letter[0]), 13u);
    EXPECT_STREQ(drive_type_name(letter[0]).c_str(), "CD-ROM");
    String expected = String::format("%c: CD-ROM", letter[0]);
    Array<String> cd_drives = list_drives(kDriveCdRom);
    ASSERT_EQ(cd_drives.size(), 1);
    EXPECT_STREQ(cd_drives[0].c_str(), expected.c_str());
    // Mask 4 (removable) lists floppy and CD-ROM drives, and no hard drive.
    bool listed = false;
    for (const String& entry : list_drives(kDriveRemovable)) {
        listed = listed || entry.equals(expected);
        EXPECT_TRUE(entry.find("Floppy") > 0 || entry.find("CD-ROM") > 0) << entry.c_str();
    }
    // The loop alone would also pass on an empty list, so the drive must have been seen.
    EXPECT_TRUE(listed);
    EXPECT_EQ(drive_type_bits('C'), 3u);
}

}  // namespace
}  // namespace crw
