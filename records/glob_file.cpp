#include "records/glob_file.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/fatal.h"
#include "records/date_text.h"
#include "records/glob_format.h"

namespace crw {

namespace {
constexpr const char kSource[] = "GlobFile";
// Slot numbers whose table size would not fit a 32-bit block size.
constexpr int32_t kSlotLimit = INT32_MAX / kSlotEntrySize - 1;

// The first element of a numeric field, as an integer or a real number.
struct StoredNumber {
    bool is_real = false;
    int64_t integer = 0;
    double real = 0;
};

bool first_number(const GlobBucket& field, StoredNumber& number) {
    if (field.count < 1 || fixed_element_size(field.type) == 0) return false;
    const uint8_t* p = field.raw.bytes();
    switch (field.type) {
    case kFieldChar: number.integer = static_cast<int8_t>(p[0]); break;
    case kFieldByte: number.integer = p[0]; break;
    case kFieldShort: number.integer = static_cast<int16_t>(load_u16(p)); break;
    case kFieldWord: number.integer = load_u16(p); break;
    case kFieldInt: number.integer = static_cast<int32_t>(load_u32(p)); break;
    case kFieldFloat: {
        const uint32_t bits = load_u32(p);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        number.is_real = true;
        number.real = value;
        break;
    }
    case kFieldDouble: {
        const uint64_t bits = load_u32(p) | static_cast<uint64_t>(load_u32(p + 4)) << 32;
        std::memcpy(&number.real, &bits, sizeof number.real);
        number.is_real = true;
        break;
    }
    default: return false;
    }
    return true;
}

// Integers convert with the usual wrap-around; real numbers going to an
// integer are clamped to its range (NaN gives 0) so the conversion is always
// defined.
template <class T>
T convert_number(const StoredNumber& number) {
    if constexpr (std::is_same_v<T, bool>) {
        return number.is_real ? number.real != 0 : number.integer != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return number.is_real ? static_cast<T>(number.real) : static_cast<T>(number.integer);
    } else {
        if (!number.is_real) return static_cast<T>(number.integer);
        if (std::isnan(number.real)) return 0;
        if (number.real <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (number.real >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(number.real);
    }
}

template <class T>
uint64_t number_bits(T value) {
    if constexpr (std::is_same_v<T, float>) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    } else if constexpr (std::is_same_v<T, double>) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    } else {
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    }
}
}  // namespace

int GlobFile::open(const String& path) {
    close();
    const int result = heap_.open(path, true);
    if (result == kHeapCannotOpen) return kGlobCannotOpen;
    if (result != kHeapOpened) {
        format_error_ = heap_.format_error();
        return kGlobNotAGlob;
    }
    if (!check_header()) {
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
    const uint16_t magic = cursor.read_u16();
    slot_table_ = cursor.read_i32();
    slot_count_ = cursor.read_i32();
    if (magic != kGlobMagic) {
        format_error_ = String::format("%s is not a GlobFile", name);
        return false;
    }
    BlockHeader table;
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
    heap_.alloc(kGlobHeaderSize);
    slot_table_ = 0;
    slot_count_ = 0;
    write_header();
    reading_ = false;
    return true;
}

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

bool GlobFile::read_slot(int32_t n) {
    if (!reading_ || !heap_.is_open()) CRW_INTERNAL_ERROR(kSource);
    if (n < 0) illegal_slot(n);
    if (n >= slot_count_) return false;
    const int32_t handle = slot_entry(n);
    if (handle == 0) return false;
    const String record = heap_.load(handle);
    root_ = GlobTable();
    current_ = nullptr;
    outer_tables_ = Stack<GlobTable*>();
    ByteCursor cursor(record.bytes(), record.length());
    parse_field_table(cursor, heap_.name(), root_);
    current_ = &root_;
    return true;
}

void GlobFile::write_slot(int32_t n) {
    if (reading_ || !heap_.is_open() || writing_slot_ >= 0) CRW_INTERNAL_ERROR(kSource);
    if (n < 0 || n > kSlotLimit) illegal_slot(n);
    if (n >= slot_count_) {
        const int32_t count = n + 1;
        slot_table_ = heap_.realloc(slot_table_, count * kSlotEntrySize);
        seek_to(static_cast<int64_t>(slot_table_) + static_cast<int64_t>(slot_count_) * kSlotEntrySize);
        heap_.write_fill_or_fail(0, static_cast<int64_t>(count - slot_count_) * kSlotEntrySize);
        slot_count_ = count;
        write_header();
    } else {
        const int32_t previous = slot_entry(n);
        if (previous != 0) {
            heap_.remove(previous);
            set_slot_entry(n, 0);
        }
    }
    heap_.begin_write();
    write_le(0, 4);  // the root table's field count, filled in by commit_slot
    writing_slot_ = n;
    field_count_ = 0;
    element_count_ = 0;
}

void GlobFile::commit_slot() {
    if (reading_ || writing_slot_ < 0 || !open_sections_.empty()) CRW_INTERNAL_ERROR(kSource);
    const int32_t handle = heap_.end_write();
    set_slot_entry(writing_slot_, handle);
    patch_i32(handle, field_count_);
    writing_slot_ = -1;
}

void GlobFile::write_le(uint64_t bits, int32_t size) {
    uint8_t bytes[8];
    for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    heap_.write_or_fail(bytes, size);
}

void GlobFile::patch_i32(int64_t position, int32_t value) {
    const int64_t back = heap_.tell();
    seek_to(position);
    write_le(static_cast<uint32_t>(value), 4);
    seek_to(back);
}

void GlobFile::write_field_header(const String& name, uint8_t type_byte) {
    // A nameless field could never be read back.
    if (name.empty() || writing_slot_ < 0) CRW_INTERNAL_ERROR(kSource);
    heap_.write_short_string_or_fail(name);
    heap_.write_or_fail(&type_byte, 1);
}

const GlobBucket* GlobFile::find_field(const String& name) const {
    return current_ ? current_->fields.find(name) : nullptr;
}

template <class T>
bool GlobFile::number(const String& name, T& variable, uint8_t type) {
    if (!reading_) {
        write_field_header(name, static_cast<uint8_t>(type | kSingleElementBit));
        write_le(number_bits(variable), fixed_element_size(type));
        ++field_count_;
        return true;
    }
    const GlobBucket* field = find_field(name);
    StoredNumber stored;
    if (!field || !first_number(*field, stored)) return false;
    variable = convert_number<T>(stored);
    return true;
}

bool GlobFile::value(const String& name, bool& variable) { return number(name, variable, kFieldChar); }
bool GlobFile::value(const String& name, char& variable) { return number(name, variable, kFieldChar); }
bool GlobFile::value(const String& name, unsigned char& variable) {
    return number(name, variable, kFieldByte);
}
bool GlobFile::value(const String& name, int16_t& variable) {
    return number(name, variable, kFieldShort);
}
bool GlobFile::value(const String& name, uint16_t& variable) {
    return number(name, variable, kFieldWord);
}
bool GlobFile::value(const String& name, int32_t& variable) { return number(name, variable, kFieldInt); }
bool GlobFile::value(const String& name, uint32_t& variable) {
    return number(name, variable, kFieldInt);
}
bool GlobFile::value(const String& name, float& variable) {
    return number(name, variable, kFieldFloat);
}
bool GlobFile::value(const String& name, double& variable) {
    return number(name, variable, kFieldDouble);
}

bool GlobFile::value(const String& name, String& variable) {
    if (!reading_) {
        write_field_header(name, kFieldString | kSingleElementBit);
        heap_.write_string_or_fail(variable);
        ++field_count_;
        return true;
    }
    const GlobBucket* field = find_field(name);
    if (!field || field->texts.empty()) return false;
    variable = field->texts[0];
    return true;
}

bool GlobFile::value(const String& name, DateTime& variable) {
    String text;
    if (!reading_) {
        text = date_time_to_text(variable);
        return value(name, text);
    }
    return value(name, text) && parse_date_time_text(text, variable);
}

bool GlobFile::begin_section(const String& name) {
    if (reading_) {
        GlobBucket* field = current_ ? current_->fields.find(name) : nullptr;
        if (!field || field->type != kFieldSection || field->tables.empty()) return false;
        outer_tables_.push(current_);
        current_ = &field->tables[0];
        return true;
    }
    write_field_header(name, kFieldSection);
    SectionMark mark;
    mark.element_count_at = heap_.tell();
    write_le(0, 4);
    mark.outer_element_count = element_count_;
    mark.field_count_at = heap_.tell();
    write_le(0, 4);
    mark.parent_field_count = field_count_;
    open_sections_.push(mark);
    element_count_ = 0;
    field_count_ = 0;
    return true;
}

void GlobFile::end_section() {
    if (reading_) {
        current_ = outer_tables_.pop();
        return;
    }
    const SectionMark mark = open_sections_.pop();
    patch_i32(mark.field_count_at, field_count_);
    field_count_ = mark.parent_field_count;
    ++element_count_;
    patch_i32(mark.element_count_at, element_count_);
    element_count_ = mark.outer_element_count;
    ++field_count_;
}

bool GlobFile::value_list(const String& name, Array<String>& list) {
    const String count_name = name + "Count";
    if (!reading_) {
        int32_t count = list.size();
        value(count_name, count);
        for (int32_t i = 0; i < count; ++i) value(name + String::from_int(i), list[i]);
        return true;
    }
    int32_t count = 0;
    if (!value(count_name, count)) return false;
    // Each entry is a field of this table, so a count above the number of
    // fields can only come from damage; it is not allowed to drive the loop.
    const int32_t fields = current_->fields.size();
    if (count > fields) count = fields;
    for (int32_t i = 0; i < count; ++i) {
        String entry;
        value(name + String::from_int(i), entry);
        list.add(entry);
    }
    return true;
}

}  // namespace crw
