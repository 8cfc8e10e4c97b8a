// Copy to media on a real removable drive of the Wine prefix (media_drive.sh
// makes drive CRW_REMOVABLE_DRIVE removable and backs it with a folder): the
// drive list offers it, a floppy-size spanned archive copies file by file
// through the real file layer and arrives byte-identical, a copy damaged
// between writing and reading back is caught and repaired by "Save the file
// again", and a missing output file is refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "archive/media_copy.h"
#include "archive/media_copy_drives.h"
#include "archive/media_copy_file.h"
#include "archive/spanning.h"
#include "core/file.h"
#include "../unit/media_test_support.h"

using namespace crw;
using namespace crw::archive;

namespace {

char removable_drive() {
    const char* letter = std::getenv("CRW_REMOVABLE_DRIVE");
    return letter && *letter ? letter[0] : 0;
}

String pattern(int32_t length, uint32_t seed) {
    String bytes;
    bytes.set_length(length);
    for (int32_t i = 0; i < length; ++i) bytes.data()[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    return bytes;
}

// A built archive of three floppy-size files in a folder of its own.
struct FloppyArchive {
    String folder;
    MediaCopyJob job;
    Array<String> contents;
    explicit FloppyArchive(char drive) {
        folder = join(temp_folder(), String::format("crw_media_%lu", GetCurrentProcessId()));
        create_folder(folder);
        job.product_selected = true;
        job.target_file = join(folder, "Floppy.EXE");
        job.span_prefix = "";
        job.num_disks = 3;
        job.drive = drive;
        const int32_t sizes[] = {1454080, kFloppyMediaSize, 123457};
        for (int k = 1; k <= 3; ++k) {
            contents.add(pattern(sizes[k - 1], k));
            write_whole_file(output_file_name(job.target_file, job.span_prefix, k), contents[k - 1]);
        }
    }
    String on_drive(int k) const {
        return media_target(job.drive, output_file_name(job.target_file, job.span_prefix, k));
    }
};

// Flips one byte of a file through the system, as a bad medium would.
bool damage(const String& path, LONG offset) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char byte = 0;
    DWORD done = 0;
    bool ok = SetFilePointer(h, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              ReadFile(h, &byte, 1, &done, nullptr) && done == 1;
    byte ^= 0x40;
    ok = ok && SetFilePointer(h, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         WriteFile(h, &byte, 1, &done, nullptr) && done == 1;
    CloseHandle(h);
    return ok;
}

}  // namespace

TEST(MediaDrive, TheRemovableDriveIsOffered) {
    const char drive = removable_drive();
    ASSERT_NE(drive, 0) << "run through media_drive.sh";
    EXPECT_EQ(GetDriveTypeA(String::format("%c:\\", drive).c_str()), static_cast<UINT>(DRIVE_REMOVABLE));
    const String letters = removable_drive_letters();
    EXPECT_GE(letters.find(String(&drive, 1)), 0) << letters.c_str();
    EXPECT_LT(letters.find("C"), 0) << letters.c_str();
}

TEST(MediaDrive, SpannedArchiveArrivesByteIdentical) {
    FloppyArchive archive(removable_drive());
    test::ScriptedMediaUi ui;
    RealTransferFile file;
    ASSERT_EQ(copy_archive_to_media(archive.job, ui, file), MediaCopyResult::Copied);
    for (int k = 1; k <= 3; ++k) {
        String copy;
        ASSERT_TRUE(read_whole_file(archive.on_drive(k), copy)) << archive.on_drive(k).c_str();
        EXPECT_TRUE(copy == archive.contents[k - 1]) << k;
    }
    EXPECT_EQ(archive.on_drive(2), String::format("%c:\\Disk2.CRX", archive.job.drive));
    EXPECT_EQ(ui.only("ask").size(), 3u);
    EXPECT_EQ(ui.only("ask")[2], std::string("ask Insert Disk | Please insert disk #3 into drive ") +
                                     archive.job.drive + ":");
    EXPECT_EQ(ui.events.back(), std::string("info Copy Archive to Media | The archive has successfully been "
                                            "copied to the ") + archive.job.drive + ": drive.");
}

// The UI damages disk 2 on the medium when its first verification begins.
class DamagingUi : public test::ScriptedMediaUi {
public:
    String target;
    bool damaged = false;
    void open_progress(const String& caption, const String& text) override {
        ScriptedMediaUi::open_progress(caption, text);
        if (!damaged && text == String(kMediaCopyVerifying) && read_whole_file(target, seen_before) &&
            seen_before.length() > 100000) {
            damaged = damage(target, 99999);
        }
    }
    String seen_before;
};

TEST(MediaDrive, DamagedCopyIsCaughtAndSavedAgain) {
    FloppyArchive archive(removable_drive());
    DamagingUi ui;
    ui.target = archive.on_drive(2);
    // A copy left by an earlier test would be damaged already at disk 1.
    delete_file(ui.target);
    ui.verify_answers = {VerifyChoice::RetryVerification, VerifyChoice::SaveAgain};
    RealTransferFile file;
    ASSERT_EQ(copy_archive_to_media(archive.job, ui, file), MediaCopyResult::Copied);
    EXPECT_TRUE(ui.damaged);
    // Retry still saw the damage; saving again repaired it.
    EXPECT_EQ(ui.only("verify").size(), 2u);
    String copy;
    ASSERT_TRUE(read_whole_file(ui.target, copy));
    EXPECT_TRUE(copy == archive.contents[1]);
}

TEST(MediaDrive, MissingOutputFileIsRefused) {
    FloppyArchive archive(removable_drive());
    delete_file(output_file_name(archive.job.target_file, archive.job.span_prefix, 3));
    test::ScriptedMediaUi ui;
    RealTransferFile file;
    EXPECT_EQ(copy_archive_to_media(archive.job, ui, file), MediaCopyResult::NotBuilt);
    EXPECT_EQ(ui.events, (std::vector<std::string>{
                             "error The archive needs to be built before it can be copied to media."}));
}
