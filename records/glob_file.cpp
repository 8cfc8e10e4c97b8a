// GlobFile: opening and creating, the header and the slot table.
#include "records/glob_file.h"

#include "core/fatal.h"
#include "records/glob_format.h"

namespace crw {

namespace {
constexpr const char kSource[] = "GlobFile";
// Slot numbers whose table size would not fit a 32-bit block size.
constexpr int32_t kSlotLimit = INT32_MAX / kSlotEntrySize - 1;
}  // namespace


int GlobFile::open(const String& path) {
    // Drops whatever was open before, together with its parsed record and its error text.
    close();
    const int result = heap_.open(path, true);
    if (result == kHeapCannotOpen) return kGlobCannotOpen;
    if (result != kHeapOpened) {
        format_error_ = heap_.format_error();
        return kGlobNotAGlob;
    }
    if (!check_header()) {
        // The heap is closed directly and not through close(), which would clear the format_error_
        // that check_header has just set. The two slot fields are reset by hand because
        // check_header may already have filled them from the bad header.
        heap_.close();
        slot_table_ = 0;
        slot_count_ = 0;
        return kGlobNotAGlob;
    }
    reading_ = true;
    return kGlobOpened;
}

// The root block must hold the header with the magic, and a slot table must
// be a used block of the heap large enough for the slot count, so that later
// reads of slot entries stay inside it. A GlobFile writes every block it
// allocates, so a file cut short inside its last block is damaged.
bool GlobFile::check_header() {
    const char* name = heap_.name().c_str();
    BlockHeader root;
    uint8_t bytes[kGlobHeaderSize];
    if (heap_.root() == 0 || !heap_.find_block(heap_.root(), root) || root.state != kBlockUsed ||
        root.used < kGlobHeaderSize || !heap_.read_at(heap_.root(), bytes, kGlobHeaderSize) ||
        !heap_.data_complete()) {
        format_error_ = String::format("%s has no GlobFile header", name);
        return false;
    }
    ByteCursor cursor(bytes, kGlobHeaderSize);
    // The fields must be read in the order write_header stores them: magic at byte 0, slot table
    // at 2, slot count at 6.
    const uint16_t magic = cursor.read_u16();
    slot_table_ = cursor.read_i32();
    slot_count_ = cursor.read_i32();
    if (magic != kGlobMagic) {
        format_error_ = String::format("%s is not a GlobFile", name);
        return false;
    }
    BlockHeader table;
    // No table is valid only with a count of zero. Otherwise the product is formed in 64 bits, so
    // a huge count from a damaged file cannot wrap round to a small size and pass.
    const bool table_ok =
        slot_table_ == 0
            ? slot_count_ == 0
            : slot_count_ >= 0 && heap_.find_block(slot_table_, table) &&
                  table.state == kBlockUsed &&
                  table.used >= static_cast<int64_t>(slot_count_) * kSlotEntrySize;
    if (!table_ok) {
        format_error_ = String::format("%s: slot table %ld of %ld slots is damaged", name,
                                       static_cast<long>(slot_table_),
                                       static_cast<long>(slot_count_));
        return false;
    }
    return true;
}

bool GlobFile::create(const String& path) {
    close();
    if (!heap_.create(path)) return false;
    // A record is streamed in many small writes and patched in place; the
    // file is built in memory and written out once by close().
    if (!heap_.begin_memory_mode()) {
        heap_.close();
        return false;
    }
    // The header takes the first block of the new heap, which write_header then addresses as
    // heap_.root().
    heap_.alloc(kGlobHeaderSize);
    slot_table_ = 0;
    slot_count_ = 0;
    write_header();
    reading_ = false;
    return true;
}

// Also called at the start of open and create, so it has to work with nothing open. For a created
// file this is where the data reaches the disk, hence the error report. It resets the reading and
// the writing state alike, whichever mode was in use.
void GlobFile::close() {
    if (heap_.is_open() && !heap_.close())
        glob_error(heap_.name(), "The file could not be written:\n%s", heap_.last_error().c_str());
    format_error_.clear();
    slot_table_ = 0;
    slot_count_ = 0;
    root_ = GlobTable();
    current_ = nullptr;
    outer_tables_ = Stack<GlobTable*>();
    writing_slot_ = -1;
    field_count_ = 0;
    element_count_ = 0;
    open_sections_ = Stack<SectionMark>();
}

// Has to run again whenever the slot table moves or grows, as the file would otherwise still name
// the old table.
void GlobFile::write_header() {
    uint8_t bytes[kGlobHeaderSize];
    store_u16(bytes, kGlobMagic);
    store_u32(bytes + 2, static_cast<uint32_t>(slot_table_));
    store_u32(bytes + 6, static_cast<uint32_t>(slot_count_));
    seek_to(heap_.root());
    heap_.write_or_fail(bytes, kGlobHeaderSize);
}

void GlobFile::seek_to(int64_t position) {
    if (!heap_.seek(position))
        glob_error(heap_.name(), "Cannot seek to %lld: %s", static_cast<long long>(position),
                   heap_.last_error().c_str());
}

void GlobFile::illegal_slot(int32_t n) {
    glob_error(heap_.name(), "Attempt to access illegal slot #%d (max=%d)", static_cast<int>(n),
               static_cast<int>(slot_count_ - 1));
}

// Does not check n: callers must have compared it with slot_count_ first. Entries hold the handle
// of the slot's record, 0 for an empty slot.
int32_t GlobFile::slot_entry(int32_t n) {
    uint8_t bytes[kSlotEntrySize];
    seek_to(static_cast<int64_t>(slot_table_) + static_cast<int64_t>(n) * kSlotEntrySize);
    heap_.read_or_fail(bytes, kSlotEntrySize);
    return static_cast<int32_t>(load_u32(bytes));
}

void GlobFile::set_slot_entry(int32_t n, int32_t handle) {
    patch_i32(static_cast<int64_t>(slot_table_) + static_cast<int64_t>(n) * kSlotEntrySize,
              handle);
}

// A negative number is an error, while a number past the table or an empty slot merely returns
// false. In those cases the record read before remains the current one.
bool GlobFile::read_slot(int32_t n) {
    if (!reading_ || !heap_.is_open()) CRW_INTERNAL_ERROR(kSource);
    if (n < 0) illegal_slot(n);
    if (n >= slot_count_) return false;
    const int32_t handle = slot_entry(n);
    if (handle == 0) return false;
    const String record = heap_.load(handle);
    // The pointers are reset along with root_, since they refer to tables of the previous record.
    // current_ is set again after parsing has finished, so it does not point into a half-read
    // table.
    root_ = GlobTable();
    current_ = nullptr;
    outer_tables_ = Stack<GlobTable*>();
    ByteCursor cursor(record.bytes(), record.length());
    parse_field_table(cursor, heap_.name(), root_);
    current_ = &root_;
    return true;
}

// Starts a record, which commit_slot must finish before another can begin. Between the two calls
// the slot's entry is 0, and the record's fields are streamed behind the count placeholder.
void GlobFile::write_slot(int32_t n) {
    if (reading_ || !heap_.is_open() || writing_slot_ >= 0) CRW_INTERNAL_ERROR(kSource);
    if (n < 0 || n > kSlotLimit) illegal_slot(n);
    if (n >= slot_count_) {
        // Writing slot 5 into a table of two makes the count 6 and zeroes entries 2 to 5, so the
        // skipped slots 2 to 4 read as empty.
        const int32_t count = n + 1;
        // Resizing may change the handle, so the result replaces slot_table_ and write_header
        // below records it together with the new count.
        slot_table_ = heap_.realloc(slot_table_, count * kSlotEntrySize);
        seek_to(static_cast<int64_t>(slot_table_) + static_cast<int64_t>(slot_count_) * kSlotEntrySize);
        heap_.write_fill_or_fail(0, static_cast<int64_t>(count - slot_count_) * kSlotEntrySize);
        slot_count_ = count;
        write_header();
    } else {
        const int32_t previous = slot_entry(n);
        if (previous != 0) {
            heap_.remove(previous);
            // Cleared at once so that the entry does not go on naming a block that has been
            // removed.
            set_slot_entry(n, 0);
        }
    }
    // The table work comes first because it seeks about in the file, while from here on the record
    // is written as one stream.
    heap_.begin_write();
    write_le(0, 4);  // the root table's field count, filled in by commit_slot
    writing_slot_ = n;
    field_count_ = 0;
    element_count_ = 0;
}

// Fails while a section is still open, because its contents would be incomplete. end_write comes
// first, as it yields the handle that the slot entry and the count patch both need.
void GlobFile::commit_slot() {
    if (reading_ || writing_slot_ < 0 || !open_sections_.empty()) CRW_INTERNAL_ERROR(kSource);
    const int32_t handle = heap_.end_write();
    set_slot_entry(writing_slot_, handle);
    // The handle is the position of the record's first byte, where write_slot left the four-byte
    // placeholder.
    patch_i32(handle, field_count_);
    writing_slot_ = -1;
}

// Writes the lowest byte first: 0x0102 with size 4 gives 02 01 00 00. The size may be at most 8,
// the length of the buffer.
void GlobFile::write_le(uint64_t bits, int32_t size) {
    uint8_t bytes[8];
    for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    heap_.write_or_fail(bytes, size);
}

void GlobFile::patch_i32(int64_t position, int32_t value) {
    // The position is restored afterwards, so a value can be patched in the middle of a stream
    // without disturbing the writes that follow.
    const int64_t back = heap_.tell();
    seek_to(position);
    write_le(static_cast<uint32_t>(value), 4);
    seek_to(back);
}

// Writes the name and then the type byte; the caller has to write the value next. It leaves
// field_count_ unchanged.
void GlobFile::write_field_header(const String& name, uint8_t type_byte) {
    // A nameless field could never be read back.
    if (name.empty() || writing_slot_ < 0) CRW_INTERNAL_ERROR(kSource);
    heap_.write_short_string_or_fail(name);
    heap_.write_or_fail(&type_byte, 1);
}

}  // namespace crw
