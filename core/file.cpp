// File: errors, memory mode, positions and the on-file string forms. The
// system calls are in the backend (file_backend.h).
#include "core/file.h"

#include <cstring>

#include "core/byte_cursor.h"
#include "core/fatal.h"
#include "core/file_backend.h"

namespace crw {

namespace backend = file_backend;

namespace {
// Size of the stack buffer that write_fill repeats.
constexpr int32_t kFillPiece = 1024;
}  // namespace

File::File() : handle_(backend::kNoHandle) {}

// close also writes changed memory content back, but its result is lost here. A caller that must
// know whether the data reached the file has to call close itself.
File::~File() { close(); }

// Returning false lets callers record the reason and leave in one statement. A later success does
// not clear last_error_, so it is meaningful only right after a failed call.
bool File::fail(const String& reason) {
    last_error_ = reason;
    return false;
}

bool File::fail(const char* reason) {
    last_error_ = reason;
    return false;
}

bool File::is_open() const { return handle_ != backend::kNoHandle; }

// A file that is still open is closed first, and the result of that close is dropped. The name is
// stored before anything can fail, so later messages can show it.
bool File::open(const String& path, bool read, bool write, bool exclusive) {
    close();
    name_ = path;
    last_error_.clear();
    if (path.empty()) return fail("No file name");
    String error;
    if (!backend::open(path, read, write, exclusive, false, handle_, error)) {
        // Keeps is_open false whatever the backend left in the handle.
        handle_ = backend::kNoHandle;
        return fail(error);
    }
    can_read_ = read;
    can_write_ = write;
    return true;
}

// Follows the same path as open, but passes true as the backend's fifth argument and allows both
// reading and writing.
bool File::create(const String& path, bool exclusive) {
    close();
    name_ = path;
    last_error_.clear();
    if (path.empty()) return fail("No file name");
    String error;
    if (!backend::open(path, true, true, exclusive, true, handle_, error)) {
        handle_ = backend::kNoHandle;
        return fail(error);
    }
    can_read_ = true;
    can_write_ = true;
    return true;
}

// Replaces the whole file with the memory content. The order matters: the write starts at 0 and
// leaves the position at the new end, where truncate then cuts off what remains of a longer old
// file. With empty memory the write is skipped and the file is cut at 0.
bool File::write_back_memory() {
    String error;
    int64_t position = 0;
    int32_t done = 0;
    if (!backend::seek(handle_, 0, backend::Origin::Begin, position, error)) return fail(error);
    if (memory_.length() > 0 &&
        !backend::write(handle_, memory_.data(), memory_.length(), done, error))
        return fail(error);
    if (done != memory_.length()) return fail(kErrorNotAllWritten);
    if (!backend::truncate(handle_, error)) return fail(error);
    return true;
}

// Can be called on a closed file and then returns true. False means that the write-back failed;
// the file is closed and the memory dropped even so. The name and the last error are kept for
// messages.
bool File::close() {
    bool ok = true;
    if (is_open()) {
        // Must come before the backend close, because it still needs the handle. Content that was
        // only read is not written back.
        if (memory_mode_ && dirty_) ok = write_back_memory();
        // Closing a handle that the system does not know means our own
        // bookkeeping is broken.
        if (!backend::close(handle_)) CRW_INTERNAL_ERROR("File");
    }
    handle_ = backend::kNoHandle;
    memory_.clear();
    memory_position_ = 0;
    memory_mode_ = false;
    dirty_ = false;
    can_read_ = false;
    can_write_ = false;
    while (!positions_.empty()) positions_.discard_top();
    return ok;
}

// Loads the whole file, after which reads, writes and seeks work on memory_ until close. The
// current position carries over, and a second call changes nothing.
bool File::begin_memory_mode() {
    if (!is_open()) return fail(kErrorNotOpen);
    if (memory_mode_) return true;
    int64_t length = size();
    // size has already recorded the reason.
    if (length < 0) return false;
    if (length > String::kMaxLength) return fail("File too large for memory mode");
    int64_t position = tell();
    String content;
    content.set_length(static_cast<int32_t>(length));
    // These calls still reach the real file because memory_mode_ is false at this point. The read
    // also means that a file with content must have been opened for reading.
    if (!seek(0)) return false;
    if (length > 0 && !read(content.data(), static_cast<int32_t>(length))) return false;
    memory_ = std::move(content);
    memory_position_ = position;
    // Set last, since size, tell, seek and read all choose their path by this flag.
    memory_mode_ = true;
    dirty_ = false;
    return true;
}

// Expects a count above 0 and a valid buffer, which read has checked. A read across the end
// delivers what is there and then fails: with 10 bytes, position 8 and count 4, two bytes are
// copied, the position becomes 10 and the result is false.
bool File::transfer_in(void* buffer, int32_t count) {
    if (memory_mode_) {
        int64_t available = memory_.length() - memory_position_;
        // seek allows positions behind the end, which would make this negative.
        if (available < 0) available = 0;
        int32_t take = count <= available ? count : static_cast<int32_t>(available);
        if (take > 0) std::memcpy(buffer, memory_.data() + memory_position_, static_cast<size_t>(take));
        memory_position_ += take;
        if (take < count) return fail(kErrorReadPastEnd);
        return true;
    }
    int32_t done = 0;
    String error;
    if (!backend::read(handle_, buffer, count, done, error)) return fail(error);
    if (done < count) return fail(kErrorReadPastEnd);
    return true;
}

// Expects the checks made by write. In memory mode the content grows as needed: with 10 bytes,
// position 15 and count 4, the length becomes 19 and bytes 10 to 14 are zeros.
bool File::transfer_out(const void* buffer, int32_t count) {
    if (memory_mode_) {
        int64_t end = memory_position_ + count;
        // Tested in 64 bits before the cast to a 32-bit length below.
        if (end > String::kMaxLength) return fail(kErrorNotAllWritten);
        if (end > memory_.length()) {
            int32_t old_length = memory_.length();
            memory_.set_length(static_cast<int32_t>(end));
            // A write behind the end leaves zeros in the gap, as a file does.
            if (memory_position_ > old_length)
                std::memset(memory_.data() + old_length, 0,
                            static_cast<size_t>(memory_position_ - old_length));
        }
        std::memcpy(memory_.data() + memory_position_, buffer, static_cast<size_t>(count));
        memory_position_ = end;
        // Without this mark close would drop the change.
        dirty_ = true;
        return true;
    }
    int32_t done = 0;
    String error;
    if (!backend::write(handle_, buffer, count, done, error)) return fail(error);
    // A short write counts as a failure even when the backend reports none.
    if (done != count) return fail(kErrorNotAllWritten);
    if (flush_after_write_ && !backend::flush(handle_, error)) return fail(error);
    return true;
}

// The order of the checks decides which reason is reported. A count of 0 succeeds even with a null
// buffer, but only on an open, readable file.
bool File::read(void* buffer, int32_t count) {
    if (!is_open()) return fail(kErrorNotOpen);
    if (!can_read_) return fail(kErrorReadDenied);
    if (count < 0) return fail(String::format(kErrorIllegalReadSize, count));
    if (count == 0) return true;
    if (!buffer) return fail(kErrorNullBlock);
    return transfer_in(buffer, count);
}

bool File::write(const void* buffer, int32_t count) {
    if (!is_open()) {
        // With this setting a write to a closed file ends in the fatal handler, so even callers
        // that ignore the result cannot miss it.
        if (fatal_when_unopened_) fatal_error("Write to unopened File:\n%s", name_.c_str());
        return fail(kErrorNotOpen);
    }
    if (!can_write_) return fail(kErrorWriteDenied);
    if (count < 0) return fail(kErrorIllegalWriteSize);
    if (count == 0) return true;
    if (!buffer) return fail(kErrorNullBlock);
    return transfer_out(buffer, count);
}

// Reports last_error_, so it has to follow the failed call directly. fatal_error does not return,
// so code after an _or_fail call runs only on success.
void File::read_failed() {
    fatal_error("An error has occurred while reading data from a file:\n%s\n\nFile: %s",
                last_error_.c_str(), name_.c_str());
}

void File::write_failed() {
    fatal_error("An error has occurred while writing data to a file:\n%s", last_error_.c_str());
}

void File::read_or_fail(void* buffer, int32_t count) {
    if (!read(buffer, count)) read_failed();
}

void File::write_or_fail(const void* buffer, int32_t count) {
    if (!write(buffer, count)) write_failed();
}

bool File::write_fill(uint8_t byte, int64_t count) {
    // A negative count has to be refused before the loop, which would narrow it to 32 bits. The
    // fatal case for an unopened file still comes first, as in write.
    if (count < 0) {
        if (!is_open() && fatal_when_unopened_)
            fatal_error("Write to unopened File:\n%s", name_.c_str());
        return fail(kErrorIllegalWriteSize);
    }
    char piece[kFillPiece];
    std::memset(piece, byte, sizeof piece);
    // The body runs once even for a count of 0, so that write still checks that the file is open
    // and writable. A count of 2500 goes out as 1024, 1024 and 452 bytes.
    do {
        int32_t now = count < kFillPiece ? static_cast<int32_t>(count) : kFillPiece;
        if (!write(piece, now)) return false;
        count -= now;
    } while (count > 0);
    return true;
}

void File::write_fill_or_fail(uint8_t byte, int64_t count) {
    if (!write_fill(byte, count)) write_failed();
}

// Little-endian integers.

bool File::read_u8(uint8_t& value) {
    value = 0;
    return read(&value, 1);
}

bool File::read_u16(uint16_t& value) {
    uint8_t b[2] = {0, 0};
    bool ok = read(b, 2);
    // Bytes from a partial read are discarded, so the value is 0 after a failure.
    value = ok ? load_u16(b) : 0;
    return ok;
}

bool File::read_u32(uint32_t& value) {
    uint8_t b[4] = {0, 0, 0, 0};
    bool ok = read(b, 4);
    value = ok ? load_u32(b) : 0;
    return ok;
}

bool File::read_i32(int32_t& value) {
    uint32_t raw = 0;
    bool ok = read_u32(raw);
    // The bit pattern is kept: 0xFFFFFFFF becomes -1.
    value = static_cast<int32_t>(raw);
    return ok;
}

bool File::write_u8(uint8_t value) { return write(&value, 1); }

bool File::write_u16(uint16_t value) {
    uint8_t b[2];
    store_u16(b, value);
    return write(b, 2);
}

bool File::write_u32(uint32_t value) {
    uint8_t b[4];
    store_u32(b, value);
    return write(b, 4);
}

// String forms. A length read from the file is checked before anything is
// allocated: a damaged file gives an error, not a huge allocation.

bool File::read_counted(String& text, int64_t length) {
    // Common tail of the string readers. The length must not be negative or above
    // String::kMaxLength; the callers see to that, and the casts to 32 bits below rely on it.
    text.clear();
    if (length == 0) return true;
    // Never allocate more than the file can still hold.
    int64_t position = tell();
    int64_t total = size();
    if (position < 0 || total < 0) return false;
    if (length > total - position) {
        // Leaves the position at the end, as a plain read across the end would. It runs before
        // fail so that the read error is the reason that remains.
        if (total > position) seek(total);
        return fail(kErrorReadPastEnd);
    }
    text.set_length(static_cast<int32_t>(length));
    if (!read(text.data(), static_cast<int32_t>(length))) {
        // A failed read must not leave a half-filled string with the caller.
        text.clear();
        return false;
    }
    return true;
}

bool File::read_short_string(String& text) {
    uint8_t length = 0;
    text.clear();
    if (!read_u8(length)) return false;
    return read_counted(text, length);
}

bool File::write_short_string(const String& text) {
    // Longer text is cut to kShortStringMax and the call still succeeds, so a caller that needs
    // the full text must check the length beforehand.
    int32_t length = text.length() > kShortStringMax ? kShortStringMax : text.length();
    if (!write_u8(static_cast<uint8_t>(length))) return false;
    return write(text.data(), length);
}

// The 16-bit field holds either the length itself or kStringLongMarker, which says that a 32-bit
// length follows.
bool File::read_string(String& text) {
    uint16_t short_length = 0;
    text.clear();
    if (!read_u16(short_length)) return false;
    int64_t length = short_length;
    if (short_length == kStringLongMarker) {
        int32_t long_length = 0;
        if (!read_i32(long_length)) return false;
        if (long_length < 0 || long_length > String::kMaxLength)
            return fail(String::format(kErrorBadStringLength, long_length));
        length = long_length;
    }
    return read_counted(text, length);
}

bool File::write_string(const String& text) {
    // A length equal to the marker has to take the long form too, or read_string would mistake it
    // for the marker.
    if (static_cast<uint32_t>(text.length()) < kStringLongMarker) {
        if (!write_u16(static_cast<uint16_t>(text.length()))) return false;
    } else {
        if (!write_u16(static_cast<uint16_t>(kStringLongMarker))) return false;
        if (!write_i32(text.length())) return false;
    }
    return write(text.data(), text.length());
}

// The length is a 32-bit field here for short texts as well, so this form and that of write_string
// cannot read each other.
bool File::read_long_string(String& text) {
    int32_t length = 0;
    text.clear();
    if (!read_i32(length)) return false;
    if (length < 0 || length > String::kMaxLength)
        return fail(String::format(kErrorBadStringLength, length));
    return read_counted(text, length);
}

bool File::write_long_string(const String& text) {
    if (!write_i32(text.length())) return false;
    return write(text.data(), text.length());
}

void File::read_short_string_or_fail(String& text) {
    if (!read_short_string(text)) read_failed();
}
void File::write_short_string_or_fail(const String& text) {
    if (!write_short_string(text)) write_failed();
}
void File::read_string_or_fail(String& text) {
    if (!read_string(text)) read_failed();
}
void File::write_string_or_fail(const String& text) {
    if (!write_string(text)) write_failed();
}
void File::read_long_string_or_fail(String& text) {
    if (!read_long_string(text)) read_failed();
}
void File::write_long_string_or_fail(const String& text) {
    if (!write_long_string(text)) write_failed();
}

// Positions.

bool File::seek(int64_t position) {
    if (!is_open()) return fail(kErrorNotOpen);
    if (position < 0) return fail("Illegal file position");
    if (memory_mode_) {
        // A position behind the end is accepted. A later write fills the gap with zeros, and a
        // later read fails.
        memory_position_ = position;
        return true;
    }
    String error;
    int64_t reached = 0;
    if (!backend::seek(handle_, position, backend::Origin::Begin, reached, error)) return fail(error);
    return true;
}

// A negative count moves back; seek refuses a result below 0.
bool File::skip(int64_t count) {
    int64_t position = tell();
    if (position < 0) return false;
    return seek(position + count);
}

// Returns -1 on failure with the reason recorded, so callers test for a negative value.
int64_t File::tell() {
    if (!is_open()) {
        fail(kErrorNotOpen);
        return -1;
    }
    if (memory_mode_) return memory_position_;
    String error;
    int64_t position = 0;
    if (!backend::seek(handle_, 0, backend::Origin::Current, position, error)) {
        fail(error);
        return -1;
    }
    return position;
}

int64_t File::size() {
    if (!is_open()) {
        fail(kErrorNotOpen);
        return -1;
    }
    if (memory_mode_) return memory_.length();
    String error;
    int64_t saved = 0, end = 0, ignored = 0;
    // Measures by moving to the end and then back to the saved position. The steps stop at the
    // first failure.
    if (!backend::seek(handle_, 0, backend::Origin::Current, saved, error) ||
        !backend::seek(handle_, 0, backend::Origin::End, end, error) ||
        !backend::seek(handle_, saved, backend::Origin::Begin, ignored, error)) {
        fail(error);
        return -1;
    }
    return end;
}

// Saved positions form a stack, so save and restore pairs can be nested. close discards those that
// remain.
bool File::save_position() {
    int64_t position = tell();
    if (position < 0) return false;
    positions_.push(position);
    return true;
}

bool File::restore_position() {
    if (positions_.empty()) return fail("No saved file position");
    // The entry is gone even if the seek fails.
    return seek(positions_.pop());
}

bool File::write_at(int64_t position, const void* buffer, int32_t count) {
    // Checked here because save_position would fail first on a closed file, and the fatal path in
    // write would not be reached.
    if (!is_open() && fatal_when_unopened_)
        fatal_error("Write to unopened File:\n%s", name_.c_str());
    if (!save_position()) return false;
    bool ok = seek(position) && write(buffer, count);
    // The position is restored even after a failed write. The reason is kept aside so that the
    // caller sees why the write failed; if the restore itself fails, its own reason stands.
    String reason = last_error_;
    if (!restore_position()) return false;
    if (!ok) last_error_ = reason;
    return ok;
}

// Leaves the file position as it was. After a short read the buffer may already hold part of the
// data.
bool File::read_at(int64_t position, void* buffer, int32_t count) {
    if (!save_position()) return false;
    bool ok = seek(position) && read(buffer, count);
    String reason = last_error_;
    if (!restore_position()) return false;
    if (!ok) last_error_ = reason;
    return ok;
}

// Makes the current position the end of the file. In memory mode 10 bytes at position 4 shrink to
// 4, while at position 15 they grow to 15 with zeros in bytes 10 to 14.
bool File::set_end() {
    if (!is_open()) return fail(kErrorNotOpen);
    if (!can_write_) return fail(kErrorWriteDenied);
    if (memory_mode_) {
        // seek sets no upper limit, so the position may exceed what a String can hold.
        if (memory_position_ > String::kMaxLength) return fail(kErrorNotAllWritten);
        int32_t old_length = memory_.length();
        memory_.set_length(static_cast<int32_t>(memory_position_));
        if (memory_position_ > old_length)
            std::memset(memory_.data() + old_length, 0,
                        static_cast<size_t>(memory_position_ - old_length));
        dirty_ = true;
        return true;
    }
    String error;
    if (!backend::truncate(handle_, error)) return fail(error);
    return true;
}

bool File::flush() {
    if (!is_open()) return fail(kErrorNotOpen);
    // Nothing is written at this point; memory content reaches the file on close.
    if (memory_mode_) return true;
    String error;
    if (!backend::flush(handle_, error)) return fail(error);
    return true;
}

}  // namespace crw
