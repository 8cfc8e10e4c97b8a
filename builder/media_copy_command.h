// The builder's two copy commands: "Copy archive to media" (F9) asks for a
// removable drive first; "Copy archive to A:" (Ctrl+F9) copies to drive A at
// once. Both copy the selected product's last build as it is on disk.
#pragma once
#include "archive/media_copy.h"
#include "product/store_session.h"

namespace crw::builder {

class MediaCopyCommandUi : public archive::MediaCopyUi {
public:
    // The drive-choice window (caption and text of archive/media_copy_drives.h)
    // listing `letters` with the one at `preselected` chosen. False when the
    // user cancels; otherwise `drive` is the chosen letter.
    virtual bool choose_drive(const String& letters, int32_t preselected, char& drive) = 0;
};

// The copy job of the selected product: its trimmed TargetFile, the
// spanned-file prefix ("Disk" when blank) and the number of disks of its last
// build.
archive::MediaCopyJob media_copy_job(const StoreSession& session, char drive);

// "Copy archive to media": without a product the error and the product list;
// otherwise the drive choice over `letters` (the removable drives), then the
// copy. Cancelling the choice does nothing.
archive::MediaCopyResult copy_archive_to_chosen_media(const StoreSession& session, const String& letters,
                                                      MediaCopyCommandUi& ui, archive::TransferFile& file);

// "Copy archive to A:".
archive::MediaCopyResult copy_archive_to_drive_a(const StoreSession& session, archive::MediaCopyUi& ui,
                                                 archive::TransferFile& file);

}  // namespace crw::builder
