// Bounds-checked reading of the payload's file records, with the
// stub's corrupt codes. The stub's installation and the inspector read the
// records through this one reader.
#pragma once
#include <cstdint>

#include "archive/archive_format.h"
#include "archive/archive_settings.h"
#include "archive/payload_stream.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

struct FileRecordView {
    String name;
    uint32_t type = 0;
    uint32_t flags = 0;
    const uint8_t* data = nullptr;  // inside the payload given to FileRecordReader
    int64_t data_offset = 0;        // where the data starts in the decoded payload
    int32_t length = 0;
    uint32_t checksum = 0;  // as stored in the record
    DateTimeRecord date;
    String text;
    String icon;
    bool has_icon = false;  // the icon name is present (a shortcut bit is set)

    uint32_t install_mode() const { return flags & kFileInstallModeMask; }
};

// The archive checksum of bytes given in pieces of any size.
class ChecksumAccumulator {
public:
    void add(const uint8_t* bytes, int64_t count);
    uint32_t value() const;

private:
    uint32_t groups_ = 0;  // the sum of the whole 32-bit groups so far
    uint8_t pending_[4] = {};
    int pending_count_ = 0;
    int64_t length_ = 0;
};

// Reads the records front to back from a payload stream. A record's data is
// stepped over in pieces (never held whole); its checksum is computed on the
// way. `lengths` are the settings' data lengths, one per record; with
// `verify_checksums` (flag UseChecksums) each record's data must match its
// checksum.
class StreamRecordReader {
public:
    StreamRecordReader(PayloadStream& stream, const Array<int32_t>& lengths, bool verify_checksums);

    // Reads the next record; `record.data` stays null. Returns 0, or the
    // corrupt code of the first failed check: 70 empty name, 5 negative
    // length, 100 checksum, 110 type, 112 install mode "Exclude"; a record
    // that runs past the end of the payload, a damaged packed stream, or a
    // name, text or icon name longer than PayloadStream::kMaxWant gives 60.
    int next(FileRecordView& record);

    // The same in two halves, for a reader that uses the data between them.
    // read_head reads the fields before the data (codes 60, 70 and 5) and
    // leaves the stream at the data, with record.length and data_offset set.
    int read_head(FileRecordView& record);
    // read_tail reads the fields after the data, which start `after` bytes
    // into what the stream has at hand: 0 when the data was consumed (the
    // stream is then filled here), or the data's length when it is still at
    // hand (the caller filled the stream and nothing is filled here, so the
    // data stays where it is). `data_checksum` is the checksum of the data.
    // Codes 60, 100, 110 and 112, or kBeyondWindow when the fields run past
    // the bytes at hand while the payload goes on. On success the stream is
    // past the record.
    int read_tail(FileRecordView& record, int64_t after, uint32_t data_checksum);
    static constexpr int kBeyondWindow = -1;

    bool verifies_checksums() const { return verify_; }
    int32_t index() const { return index_; }  // records read so far
    bool done() const { return index_ >= lengths_.size(); }

private:
    PayloadStream& stream_;
    const Array<int32_t>& lengths_;
    bool verify_;
    int32_t index_ = 0;
};

// The same over a decoded payload held whole: `record.data` points at the
// record's data inside `payload`.
class FileRecordReader {
public:
    FileRecordReader(const uint8_t* payload, int64_t size, const Array<int32_t>& lengths,
                     bool verify_checksums);

    int next(FileRecordView& record);

    int32_t index() const { return records_.index(); }
    int64_t position() const { return stream_.position(); }  // offset of the next record
    bool done() const { return records_.done(); }

private:
    const uint8_t* payload_;
    PayloadStream stream_;
    StreamRecordReader records_;
};

// True for the record types an archive may carry (0, 1, 4, 5, 6).
bool is_archive_file_type(uint32_t type);

}  // namespace crw::archive
