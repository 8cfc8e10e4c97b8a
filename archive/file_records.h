// Bounds-checked reading of the payload's file records, with the
// stub's corrupt codes. The stub's installation and the inspector read the
// records through this one reader.
#pragma once
#include <cstdint>

#include "archive/archive_format.h"
#include "archive/archive_settings.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw::archive {

struct FileRecordView {
    String name;
    uint32_t type = 0;
    uint32_t flags = 0;
    const uint8_t* data = nullptr;  // inside the payload given to the reader
    int32_t length = 0;
    uint32_t checksum = 0;  // as stored in the record
    DateTimeRecord date;
    String text;
    String icon;
    bool has_icon = false;  // the icon name is present (a shortcut bit is set)

    uint32_t install_mode() const { return flags & kFileInstallModeMask; }
};

class FileRecordReader {
public:
    // `lengths` are the settings' data lengths, one per record; with
    // `verify_checksums` (flag UseChecksums) each record's data must match
    // its checksum.
    FileRecordReader(const uint8_t* payload, int64_t size, const Array<int32_t>& lengths,
                     bool verify_checksums);

    // Reads the next record. Returns 0, or the corrupt code of the first
    // failed check: 70 empty name, 5 negative length, 100 checksum,
    // 110 type, 112 install mode "Exclude"; a record that runs past the end
    // of the payload gives 60 (the decoded payload does not hold it).
    int next(FileRecordView& record);

    int32_t index() const { return index_; }  // records read so far
    int64_t position() const { return position_; }  // offset of the next record
    bool done() const { return index_ >= lengths_.size(); }

private:
    const uint8_t* payload_;
    int64_t size_;
    int64_t position_ = 0;
    const Array<int32_t>& lengths_;
    bool verify_;
    int32_t index_ = 0;
};

// True for the record types an archive may carry (0, 1, 4, 5, 6).
bool is_archive_file_type(uint32_t type);

}  // namespace crw::archive
