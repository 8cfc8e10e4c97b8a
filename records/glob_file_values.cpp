// GlobFile: the settings interface (values, sections, lists) in reading and
// writing mode.
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "records/date_text.h"
#include "records/glob_file.h"
#include "records/glob_format.h"

namespace crw {

namespace {
// The first element of a numeric field, as an integer or a real number.
struct StoredNumber {
    bool is_real = false;
    int64_t integer = 0;
    double real = 0;
};

// Takes the first element and ignores the others. Returning early on a count below 1 keeps the
// reads below inside raw, because the parser leaves raw empty for such a field. Texts and sections
// have an element size of 0 and are refused here.
bool first_number(const GlobBucket& field, StoredNumber& number) {
    if (field.count < 1 || fixed_element_size(field.type) == 0) return false;
    const uint8_t* p = field.raw.bytes();
    switch (field.type) {
    // The cast to a signed type restores the sign: a stored byte of 0xFF becomes -1 here but 255
    // for kFieldByte.
    case kFieldChar: number.integer = static_cast<int8_t>(p[0]); break;
    case kFieldByte: number.integer = p[0]; break;
    case kFieldShort: number.integer = static_cast<int16_t>(load_u16(p)); break;
    case kFieldWord: number.integer = load_u16(p); break;
    // Unsigned 32-bit values share this type. A stored 3,000,000,000 becomes -1,294,967,296 here,
    // and the cast to uint32_t in convert_number wraps it back.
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
        // The low word comes first. The high word is widened before the shift, since shifting a
        // 32-bit value by 32 is undefined.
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
    // Tested against zero rather than cast through an integer, so a stored 0.5 gives true.
    if constexpr (std::is_same_v<T, bool>) {
        return number.is_real ? number.real != 0 : number.integer != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return number.is_real ? static_cast<T>(number.real) : static_cast<T>(number.integer);
    } else {
        if (!number.is_real) return static_cast<T>(number.integer);
        if (std::isnan(number.real)) return 0;
        // The range tests must come before the cast. For int16_t, a real 40000.0 gives 32767,
        // while an integer 40000 has already wrapped to -25536 above.
        if (number.real <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (number.real >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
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
        // Sign extension keeps the low bytes right at each width: an int16_t of -2 becomes
        // 0xFFFFFFFFFFFFFFFE, whose low two bytes are 0xFFFE.
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    }
}
}  // namespace

// With no current table the lookup gives null, so a read before any slot is loaded reports a
// missing field.
const GlobBucket* GlobFile::find_field(const String& name) const {
    return current_ ? current_->fields.find(name) : nullptr;
}

// When reading, the stored type need not match the requested one: first_number widens whatever
// number is there and convert_number fits it to T. On failure the variable keeps its value, so a
// caller can set a default first.
template <class T>
bool GlobFile::number(const String& name, T& variable, uint8_t type) {
    if (!reading_) {
        // The type byte carries bit 7, so the element follows directly with no count: kFieldInt is
        // written as 46 + 128 = 174.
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

// Both text types fill texts when parsed, so either can be read here; a numeric field has none and
// gives false.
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

// Stored as a text field. The inner call counts the field, so it must not be counted again here.
bool GlobFile::value(const String& name, DateTime& variable) {
    String text;
    if (!reading_) {
        text = date_time_to_text(variable);
        return value(name, text);
    }
    return value(name, text) && parse_date_time_text(text, variable);
}

// When reading, the outer table is pushed only on success, so end_section() must be called only
// after a true result. Nothing but the first element of the section is entered.
bool GlobFile::begin_section(const String& name) {
    if (reading_) {
        GlobBucket* field = current_ ? current_->fields.find(name) : nullptr;
        if (!field || field->type != kFieldSection || field->tables.empty()) return false;
        outer_tables_.push(current_);
        current_ = &field->tables[0];
        return true;
    }
    // No single-element bit here, so the parser expects an element count, then the field count of
    // the first nested table. Both are written as 0 and their positions kept for end_section() to
    // patch.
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
    // The inner field count is patched before the parent's is restored over it. With 2 parent
    // fields and 3 inside, 3 and then an element count of 1 are patched, and the parent resumes at
    // 2 and goes to 3 for the section itself.
    const SectionMark mark = open_sections_.pop();
    patch_i32(mark.field_count_at, field_count_);
    field_count_ = mark.parent_field_count;
    ++element_count_;
    patch_i32(mark.element_count_at, element_count_);
    element_count_ = mark.outer_element_count;
    ++field_count_;
}

// A list is spread over ordinary fields: "Path" with two entries becomes PathCount = 2, Path0 and
// Path1.
bool GlobFile::value_list(const String& name, Array<String>& list) {
    const String count_name = name + "Count";
    if (!reading_) {
        int32_t count = list.size();
        value(count_name, count);
        for (int32_t i = 0; i < count; ++i) value(name + String::from_int(i), list[i]);
        return true;
    }
    int32_t count = 0;
    // Success also proves that current_ is not null, which the next statement relies on.
    if (!value(count_name, count)) return false;
    // Each entry is a field of this table, so a count above the number of
    // fields can only come from damage; it is not allowed to drive the loop.
    const int32_t fields = current_->fields.size();
    if (count > fields) count = fields;
    // Entries are appended to what the list already holds. A missing entry is added as an empty
    // text, so later ones keep their positions; a negative count adds nothing and still returns
    // true.
    for (int32_t i = 0; i < count; ++i) {
        String entry;
        value(name + String::from_int(i), entry);
        list.add(entry);
    }
    return true;
}

}  // namespace crw
