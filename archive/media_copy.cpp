/*
 * Copies the output files of a built archive to a drive, one disk after another. After a first
 * pass that only opens each file, every file is read whole into memory, and write_and_verify then
 * works from that buffer. All steps share one TransferFile, so each must leave it closed for the
 * next. A failure, cancellation or abort ends the whole job, and disks already written stay as
 * they are.
 */
#include "archive/media_copy.h"

#include <cstring>

#include "archive/spanning.h"
#include "core/paths.h"

namespace crw::archive {

namespace {

// Every output file must be readable before the first disk is asked for.
bool all_outputs_readable(const MediaCopyJob& job, TransferFile& file) {
    // Without this test the loop would not run for zero disks, and the job would report a
    // successful copy of nothing.
    if (job.num_disks <= 0) return false;
    for (int k = 1; k <= job.num_disks; ++k) {
        if (!file.open(output_file_name(job.target_file, job.span_prefix, k), TransferDirection::Read))
            return false;
        file.close();
    }
    return true;
}

enum class DiskResult { Copied, Failed, Aborted };

// Steps 4 to 6 for one file already in `content`: write, read back, compare,
// and on a mismatch let the user choose.
DiskResult write_and_verify(MediaCopyUi& ui, TransferFile& file, const String& target,
                            String& content) {
    // The outer loop writes, the inner one reads back and compares. RetryVerification goes round
    // the inner loop without a new write; SaveAgain breaks out of it and so writes the file again.
    for (;;) {
        if (!transfer_whole_file(ui, file, target, content, TransferDirection::Write,
                                 kMediaCopyCaption, kMediaCopyWriting))
            return DiskResult::Failed;
        for (;;) {
            String copy;
            if (!transfer_whole_file(ui, file, target, copy, TransferDirection::Read,
                                     kMediaCopyCaption, kMediaCopyVerifying))
                return DiskResult::Failed;
            // Writing leaves `content` unchanged, so it serves as the reference here and as the
            // source of a repeated write.
            if (copy == content) return DiskResult::Copied;
            VerifyChoice choice = ui.ask_verification(kVerifyFailedText, kVerifyFailedCaption);
            if (choice == VerifyChoice::Abort) return DiskResult::Aborted;
            if (choice == VerifyChoice::SaveAgain) break;
        }
    }
}

}  // namespace

Array<String> verify_choice_texts() {
    Array<String> texts;
    texts.add(kVerifyChoiceRetry);
    texts.add(kVerifyChoiceSaveAgain);
    texts.add(kVerifyChoiceAbort);
    return texts;
}

// The folder of the source is dropped: drive A and C:\out\setup.exe give A:\setup.exe.
String media_target(char drive, const String& source) {
    return String::format(kMediaTargetFormat, drive, name_of(source).c_str());
}

MediaCopyResult copy_archive_to_media(const MediaCopyJob& job, MediaCopyUi& ui, TransferFile& file) {
    if (!job.product_selected) {
        ui.error(kMediaCopySelectProduct);
        ui.focus_product_list();
        return MediaCopyResult::NoProduct;
    }
    if (!all_outputs_readable(job, file)) {
        ui.error(kMediaCopyNotBuilt);
        return MediaCopyResult::NotBuilt;
    }
    for (int k = 1; k <= job.num_disks; ++k) {
        if (!ui.ask_ok_cancel(String::format(kInsertDiskText, k, job.drive), kInsertDiskCaption))
            return MediaCopyResult::Cancelled;
        // The name must be formed exactly as in all_outputs_readable, or the early check would
        // cover other files than those copied.
        const String source = output_file_name(job.target_file, job.span_prefix, k);
        String content;
        if (!transfer_whole_file(ui, file, source, content, TransferDirection::Read,
                                 kMediaCopyCaption, kMediaCopyReading))
            return MediaCopyResult::Failed;
        switch (write_and_verify(ui, file, media_target(job.drive, source), content)) {
            case DiskResult::Copied: break;
            case DiskResult::Failed: return MediaCopyResult::Failed;
            case DiskResult::Aborted: return MediaCopyResult::Aborted;
        }
    }
    ui.information(String::format(kMediaCopyDoneText, job.drive), kMediaCopyDoneCaption);
    return MediaCopyResult::Copied;
}

}  // namespace crw::archive
