#include "archive/file_records.h"

#include "core/byte_cursor.h"
#include "core/checksum.h"

namespace crw::archive {

bool is_archive_file_type(uint32_t type) {
    return type == kTypeNormal || type == kTypeShared || type == kTypeFont ||
           type == kTypeStartup || type == kTypeSystem;
}

FileRecordReader::FileRecordReader(const uint8_t* payload, int64_t size,
                                   const Array<int32_t>& lengths, bool verify_checksums)
    : payload_(payload), size_(size < 0 ? 0 : size), lengths_(lengths), verify_(verify_checksums) {}

int FileRecordReader::next(FileRecordView& r) {
    if (done()) CRW_INTERNAL_ERROR("records");
    r = FileRecordView();
    ByteCursor in(payload_, size_);
    in.seek(position_);

    r.name = in.read_cstring();
    if (!in.ok()) return kPayloadDecode;
    if (r.name.empty()) return kEmptyFileName;
    r.type = in.read_u32();
    r.flags = in.read_u32();
    r.length = lengths_[index_];
    if (r.length < 0) return kNegativeFileLength;
    r.data = in.take(r.length);
    r.checksum = in.read_u32();
    r.date = read_date_time_record(in);
    if (!in.ok()) return kPayloadDecode;
    if (verify_ && archive_checksum(r.data, r.length) != r.checksum) return kFileChecksum;
    r.text = in.read_cstring();
    r.has_icon = (r.flags & (kFileDesktopShortcut | kFileStartMenuShortcut)) != 0;
    if (r.has_icon) r.icon = in.read_cstring();
    if (!in.ok()) return kPayloadDecode;
    if (!is_archive_file_type(r.type)) return kBadFileType;
    if (r.install_mode() == kModeExclude) return kExcludedInstallMode;

    position_ = in.position();
    ++index_;
    return 0;
}

}  // namespace crw::archive
