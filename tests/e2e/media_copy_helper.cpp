// Test helper: runs "Copy archive to media" on its real windows for a product
// described by the environment, as the builder's command would, and exits
// with the MediaCopyResult. CRW_MEDIA_TARGET is the TargetFile,
// CRW_MEDIA_DISKS the number of disks; with CRW_MEDIA_DAMAGE set, the first
// read-back of the file of that name at a drive's root sees one byte flipped on
// the medium (written there between the write and the read-back).
#include <windows.h>

#include <cstdlib>

#include "archive/media_copy_file.h"
#include "builder/media_copy_window_win32.h"

using namespace crw;

namespace {

String environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? String(value) : String();
}

class DamagingFile : public archive::RealTransferFile {
public:
    String damaged_name;
    bool done = false;
    bool open(const String& path, archive::TransferDirection direction) override {
        if (!done && direction == archive::TransferDirection::Read && !damaged_name.empty() &&
            folder_of(path).length() == 3 && name_of(path) == damaged_name && flip(path))
            done = true;
        return RealTransferFile::open(path, direction);
    }

private:
    static bool flip(const String& path) {
        String bytes;
        if (!read_whole_file(path, bytes) || bytes.length() < 2) return false;
        bytes.data()[bytes.length() / 2] ^= 0x11;
        return write_whole_file(path, bytes);
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    StoreSession session;
    session.company = "Tests";
    session.product = "Floppy";
    session.record.set_text(Option::TargetFile, environment("CRW_MEDIA_TARGET"));
    session.record.num_disks = static_cast<uint32_t>(environment("CRW_MEDIA_DISKS").to_int());
    DamagingFile file;
    file.damaged_name = environment("CRW_MEDIA_DAMAGE");
    const archive::MediaCopyResult result = builder::run_copy_archive_to_media(nullptr, nullptr, session, file);
    return static_cast<int>(result);
}
