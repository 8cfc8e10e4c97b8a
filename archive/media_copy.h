// Copying a built archive onto removable media, one output file per disk:
// ask for the disk, read the file, write it to the root of the drive, read it
// back and compare. A mismatch is never passed over silently: the user
// retries the verification, writes again or aborts.
#pragma once
#include <cstdint>

#include "archive/media_copy_transfer.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

inline constexpr char kMediaCopyCaption[] = "Copy Archive To Media";
inline constexpr char kMediaCopySelectProduct[] =
    "You must select a product before you copy an archive to media.";
inline constexpr char kMediaCopyNotBuilt[] =
    "The archive needs to be built before it can be copied to media.";
inline constexpr char kInsertDiskCaption[] = "Insert Disk";
// Disk number, drive letter.
inline constexpr char kInsertDiskText[] = "Please insert disk #%d into drive %c:";
inline constexpr char kMediaCopyReading[] = "Reading archive...";
inline constexpr char kMediaCopyWriting[] = "Writing archive...";
inline constexpr char kMediaCopyVerifying[] = "Verifying archive integrity...";
inline constexpr char kVerifyFailedCaption[] = "Error";
inline constexpr char kVerifyFailedText[] = "The media verification failed.";
inline constexpr char kVerifyChoiceRetry[] = "Retry the verification";
inline constexpr char kVerifyChoiceSaveAgain[] = "Save the file again";
inline constexpr char kVerifyChoiceAbort[] = "Abort the operation";
inline constexpr char kMediaCopyDoneCaption[] = "Copy Archive to Media";
// Drive letter.
inline constexpr char kMediaCopyDoneText[] = "The archive has successfully been copied to the %c: drive.";
// Drive letter, file name part of the output file.
inline constexpr char kMediaTargetFormat[] = "%c:\\%s";

enum class VerifyChoice { RetryVerification, SaveAgain, Abort };

class MediaCopyUi : public TransferUi {
public:
    // An error box titled "Error".
    virtual void error(const String& text) = 0;
    virtual void focus_product_list() = 0;
    // OK and Cancel; true for OK.
    virtual bool ask_ok_cancel(const String& text, const String& caption) = 0;
    // The three choices of a failed verification, in the order of
    // verify_choice_texts().
    virtual VerifyChoice ask_verification(const String& text, const String& caption) = 0;
    virtual void information(const String& text, const String& caption) = 0;
};

// The three choice texts in the order RetryVerification, SaveAgain, Abort.
Array<String> verify_choice_texts();

// What the copy needs to know about the selected product.
struct MediaCopyJob {
    bool product_selected = false;
    String target_file;   // TargetFile
    String span_prefix;   // the spanned-file prefix preference
    int32_t num_disks = 0;
    char drive = 'A';
};

enum class MediaCopyResult {
    NoProduct,   // nothing selected: error shown, focus on the product list
    NotBuilt,    // no disks, or an output file cannot be opened
    Cancelled,   // the insert-disk question was cancelled
    Failed,      // a transfer failed or was cancelled
    Aborted,     // "Abort the operation" after a failed verification
    Copied,
};

// The target of output file `source` on `drive`: its file name part at the
// root of the drive.
String media_target(char drive, const String& source);

// Copies output files 1 ... num_disks to the drive.
MediaCopyResult copy_archive_to_media(const MediaCopyJob& job, MediaCopyUi& ui, TransferFile& file);

}  // namespace crw::archive
