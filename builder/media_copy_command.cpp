/*
 * Turns the builder's session into a copy job and passes it to the archive code that does the
 * copying. Both commands build the job in media_copy_job and differ in the drive: one asks the
 * user, the other always takes A.
 */
#include "builder/media_copy_command.h"

#include "archive/media_copy_drives.h"
#include "archive/spanning.h"

namespace crw::builder {

archive::MediaCopyJob media_copy_job(const StoreSession& session, char drive) {
    archive::MediaCopyJob job;
    job.product_selected = !session.product.empty();
    // The build names its output files from the same trimmed target and
    // prefix, so the copy finds exactly what the build wrote.
    job.target_file = session.record.text(Option::TargetFile);
    job.target_file.trim();
    job.span_prefix = archive::span_prefix_or_default(session.app.span_prefix);
    // A count too large for int32_t becomes 0 instead of turning negative: 3 stays 3, 0x80000000
    // gives 0.
    job.num_disks = session.record.num_disks > 0x7FFFFFFF ? 0 : static_cast<int32_t>(session.record.num_disks);
    job.drive = drive;
    return job;
}

archive::MediaCopyResult copy_archive_to_chosen_media(const StoreSession& session, const String& letters,
                                                      MediaCopyCommandUi& ui, archive::TransferFile& file) {
    // Tested before the drive question, so nobody picks a drive for nothing.
    if (session.product.empty()) {
        ui.error(archive::kMediaCopySelectProduct);
        ui.focus_product_list();
        return archive::MediaCopyResult::NoProduct;
    }
    char drive = 0;
    if (!ui.choose_drive(letters, archive::preselected_drive(letters), drive))
        return archive::MediaCopyResult::Cancelled;
    return archive::copy_archive_to_media(media_copy_job(session, drive), ui, file);
}

archive::MediaCopyResult copy_archive_to_drive_a(const StoreSession& session, archive::MediaCopyUi& ui,
                                                 archive::TransferFile& file) {
    // A missing product is not tested here; the job carries it in product_selected.
    return archive::copy_archive_to_media(media_copy_job(session, 'A'), ui, file);
}

}  // namespace crw::builder
