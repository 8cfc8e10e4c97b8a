#include "archive/media_copy_file.h"

namespace crw::archive {

bool RealTransferFile::open(const String& path, TransferDirection direction) {
    // The copy reads and verifies without locking others out; a media file
    // being written is ours alone until it is complete.
    if (direction == TransferDirection::Read) return file_.open(path, true, false, false);
    return file_.create(path, true);
}

}  // namespace crw::archive
