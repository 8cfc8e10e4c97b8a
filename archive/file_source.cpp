/*
 * Serves positioned reads from a file on disk, bounded by the size measured when it was opened,
 * and turns a file's write time into the archive's date record. After a failed open or a close the
 * size is 0.
 */
#include "archive/file_source.h"

#include "core/byte_cursor.h"

namespace crw::archive {

bool FileSource::open(const String& path) {
    close();
    if (!file_.open(path, true, false)) return false;
    size_ = file_.size();
    if (size_ < 0) {
        close();
        return false;
    }
    return true;
}

void FileSource::close() {
    if (file_.is_open()) file_.close();
    size_ = 0;
}

bool FileSource::read_at(int64_t offset, void* buffer, int64_t count) {
    // The length cap comes before the narrowing to 32 bits below, so the cast cannot cut a larger
    // count short.
    if (!file_.is_open() || !span_fits(offset, count, size_) ||
        count > String::kMaxLength)
        return false;
    if (count == 0) return true;
    return file_.read_at(offset, buffer, static_cast<int32_t>(count));
}

bool file_local_date(const String& path, DateTimeRecord& date) {
    DateTime time;
    if (!file_write_time(path, time) || !time.has_date) return false;
    date = DateTimeRecord{time.year, time.month, time.day, time.hour, time.minute, time.second};
    return true;
}

}  // namespace crw::archive
