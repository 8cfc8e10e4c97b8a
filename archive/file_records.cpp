#include "archive/file_records.h"

#include <cstring>

#include "core/byte_cursor.h"
#include "core/checksum.h"

namespace crw::archive {

// The EULA and readme types are refused here along with unknown values.
bool is_archive_file_type(uint32_t type) {
    return type == kTypeNormal || type == kTypeShared || type == kTypeFont ||
           type == kTypeStartup || type == kTypeSystem;
}

void ChecksumAccumulator::add(const uint8_t* bytes, int64_t count) {
    if (!bytes || count < 1) return;
    length_ += count;
    while (count > 0) {
        // Whole groups at once when no group is begun; a begun group is
        // completed byte by byte.
        if (pending_count_ == 0 && count >= 4) {
            const int64_t whole = count / 4 * 4;
            groups_ += archive_checksum(bytes, whole) - kChecksumStart - static_cast<uint32_t>(whole);
            bytes += whole;
            count -= whole;
            continue;
        }
        pending_[pending_count_++] = *bytes++;
        --count;
        if (pending_count_ == 4) {
            groups_ += load_u32(pending_);
            pending_count_ = 0;
        }
    }
}

uint32_t ChecksumAccumulator::value() const {
    if (length_ < 1) return kChecksumStart;
    uint32_t sum = kChecksumStart + groups_;
    // The last 1-3 bytes count as signed: 0xFF lowers the sum by 1.
    for (int i = 0; i < pending_count_; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pending_[i])));
    return sum + static_cast<uint32_t>(length_);
}

StreamRecordReader::StreamRecordReader(PayloadStream& stream, const Array<int32_t>& lengths,
                                       bool verify_checksums)
    : stream_(stream), lengths_(lengths), verify_(verify_checksums) {}

int StreamRecordReader::next(FileRecordView& r) {
    if (const int code = read_head(r)) return code;
    ChecksumAccumulator sum;
    for (int64_t left = r.length; left > 0;) {
        if (!stream_.fill(left < PayloadStream::kMaxWant ? left : PayloadStream::kMaxWant))
            return kPayloadDecode;
        const int64_t piece = left < stream_.available() ? left : stream_.available();
        if (piece == 0) return kPayloadDecode;
        if (verify_) sum.add(stream_.data(), piece);
        stream_.consume(piece);
        left -= piece;
    }
    return read_tail(r, 0, sum.value());
}

int StreamRecordReader::read_head(FileRecordView& r) {
    if (done()) CRW_INTERNAL_ERROR("records");
    r = FileRecordView();
    if (!stream_.fill(PayloadStream::kMaxWant)) return kPayloadDecode;
    ByteCursor head(stream_.data(), stream_.available());
    r.name = head.read_cstring();
    if (!head.ok()) return kPayloadDecode;
    if (r.name.empty()) return kEmptyFileName;
    r.type = head.read_u32();
    r.flags = head.read_u32();
    if (!head.ok()) return kPayloadDecode;
    stream_.consume(head.position());
    r.length = lengths_[index_];
    if (r.length < 0) return kNegativeFileLength;
    r.data_offset = stream_.position();
    return 0;
}

int StreamRecordReader::read_tail(FileRecordView& r, int64_t after, uint32_t data_checksum) {
    if (after == 0 && !stream_.fill(PayloadStream::kMaxWant)) return kPayloadDecode;
    // Fields cut by the end of the bytes at hand: damage, unless the caller
    // kept the data at hand and the payload goes on past them.
    const bool more_beyond = after > 0 && stream_.position() + stream_.available() < stream_.length();
    const int cut = more_beyond ? kBeyondWindow : kPayloadDecode;
    ByteCursor tail(stream_.data() + after, stream_.available() - after);
    r.checksum = tail.read_u32();
    r.date = read_date_time_record(tail);
    if (!tail.ok()) return cut;
    if (verify_ && data_checksum != r.checksum) return kFileChecksum;
    r.text = tail.read_cstring();
    r.has_icon = (r.flags & (kFileDesktopShortcut | kFileStartMenuShortcut)) != 0;
    if (r.has_icon) r.icon = tail.read_cstring();
    if (!tail.ok()) return cut;
    if (!is_archive_file_type(r.type)) return kBadFileType;
    if (r.install_mode() == kModeExclude) return kExcludedInstallMode;

    stream_.consume(after + tail.position());
    ++index_;
    return 0;
}

FileRecordReader::FileRecordReader(const uint8_t* payload, int64_t size,
                                   const Array<int32_t>& lengths, bool verify_checksums)
    : payload_(payload),
      stream_(payload, size < 0 ? 0 : size, false),
      records_(stream_, lengths, verify_checksums) {}

int FileRecordReader::next(FileRecordView& r) {
    const int code = records_.next(r);
    // The pointer leads into the caller's payload, which must outlive the view.
    if (code == 0) r.data = payload_ + r.data_offset;
    return code;
}

}  // namespace crw::archive
