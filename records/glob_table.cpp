/*
 * Turns the bytes of one record into a tree of GlobTables. A table is read as a field count
 * followed by that many fields, and a section field reads its nested tables the same way, one
 * level deeper. All levels share one cursor, so a nested table starts where its parent stopped and
 * the parent goes on behind it. Damage ends in an error that does not return, so callers need no
 * result to check.
 */
#include "records/glob_table.h"

#include <cstdarg>

#include "core/fatal.h"
#include "core/file.h"
#include "records/glob_format.h"

namespace crw {

namespace {
constexpr const char kSource[] = "GlobFile";

class TableParser {
public:
    TableParser(ByteCursor& cursor, const String& file_name)
        : cursor_(cursor), file_name_(file_name) {}

    void parse_table(GlobTable& table, int32_t depth) {
        const int32_t count = cursor_.read_i32();
        if (!cursor_.ok()) glob_error(file_name_, "The record ends inside its field count");
        if (count < 0 || count > kMaxFieldsPerTable)
            glob_error(file_name_, "Number of fields: %d", static_cast<int>(count));
        for (int32_t i = 0; i < count; ++i) field(table, depth);
    }

private:
    void field(GlobTable& table, int32_t depth) {
        const uint8_t name_length = cursor_.read_u8();
        if (!cursor_.ok()) truncated("");
        if (name_length == 0) CRW_INTERNAL_ERROR(kSource);
        const String name = cursor_.read_bytes(name_length);
        if (!cursor_.ok()) truncated("");
        // This reference stays in use while nested tables are parsed; their fields go into their
        // own hash tables, not into this one.
        GlobBucket& bucket = table.fields.add_bucket(name, GlobBucket{});
        const uint8_t type_byte = cursor_.read_u8();
        if (!cursor_.ok()) truncated(name);
        const bool single = type_byte & kSingleElementBit;
        bucket.type = static_cast<uint8_t>(type_byte & ~kSingleElementBit);
        if (!is_field_type(bucket.type)) glob_error(file_name_, "Field type %d", bucket.type);
        int32_t count = 1;
        if (!single) {
            count = cursor_.read_i32();
            if (!cursor_.ok()) truncated(name);
        }
        // The field stays in the table with its type, a count of 0 and no elements, so lookups
        // find it but reading a value from it fails.
        if (count < 1) return;
        const int32_t element_size = fixed_element_size(bucket.type);
        if (element_size > 0) {
            // Checked against what is left before anything is allocated.
            if (static_cast<int64_t>(count) * element_size > cursor_.remaining()) truncated(name);
            bucket.raw = cursor_.read_bytes(static_cast<int64_t>(count) * element_size);
        } else if (bucket.type == kFieldSection) {
            // The outermost table has depth 0, so tables down to depth 64 are accepted and a
            // non-empty section inside one at depth 64 is refused.
            if (depth >= kMaxSectionDepth)
                glob_error(file_name_, "Sections nested deeper than %d levels",
                           static_cast<int>(kMaxSectionDepth));
            for (int32_t i = 0; i < count; ++i) {
                // Every nested table holds at least its field count.
                if (cursor_.remaining() < 4) truncated(name);
                bucket.tables.add(GlobTable());
                // The array started empty, so index i is the table just added.
                parse_table(bucket.tables[i], depth + 1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i) bucket.texts.add(text(bucket.type, name));
        }
        bucket.count = count;
    }

    String text(uint8_t type, const String& name) {
        int64_t length = 0;
        if (type == kFieldString) {
            length = cursor_.read_u16();
            // The marker is not a length itself; the real one follows as 32 bits.
            if (length == kStringLongMarker) length = cursor_.read_i32();
        } else {
            length = cursor_.read_i32();
        }
        if (!cursor_.ok()) truncated(name);
        if (length < 0 || length > String::kMaxLength)
            glob_error(file_name_, "Illegal string length %lld in field \"%s\"",
                       static_cast<long long>(length), name.c_str());
        if (length > cursor_.remaining()) truncated(name);
        return cursor_.read_bytes(length);
    }

    [[noreturn]] void truncated(const String& name) {
        glob_error(file_name_, "The record ends inside field \"%s\"", name.c_str());
    }

    ByteCursor& cursor_;
    const String& file_name_;
};
}  // namespace

void glob_error(const String& file_name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    String message = String::format_v(format, args);
    va_end(args);
    // The formatted message is passed as an argument, not as the format, so a percent sign in a
    // field name is printed as it is.
    fatal_error("Error in GlobFile %s:\n%s", file_name.c_str(), message.c_str());
}

void parse_field_table(ByteCursor& cursor, const String& file_name, GlobTable& table) {
    TableParser(cursor, file_name).parse_table(table, 0);
}

}  // namespace crw
