// Reading real files for the archive code: a ByteSource over a file on disk
// (the stub's own executable, the inspector's archive, continuation files).
#pragma once
#include <cstdint>

#include "archive/archive_settings.h"
#include "archive/byte_source.h"
#include "core/file.h"
#include "core/string.h"

namespace crw::archive {

class FileSource : public ByteSource {
public:
    // Opens `path` for reading; false when it cannot be opened or sized.
    bool open(const String& path);
    void close();
    bool is_open() const { return file_.is_open(); }

    int64_t size() const override { return size_; }
    bool read_at(int64_t offset, void* buffer, int64_t count) override;

private:
    File file_;
    int64_t size_ = 0;
};

// Last modification time of a file in local time, as the archive stores it;
// false when it cannot be read.
bool file_local_date(const String& path, DateTimeRecord& date);

}  // namespace crw::archive
