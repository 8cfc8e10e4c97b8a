// The in-memory form of a GlobFile field table and its parser.
#pragma once
#include <cstdint>

#include "core/byte_cursor.h"
#include "core/containers.h"
#include "core/string.h"

namespace crw {

class GlobTable;

// One field: its type, element count and elements. Fixed-size elements are
// kept as their little-endian bytes, texts as Strings, sections as tables.
struct GlobBucket {
    uint8_t type = 0;
    int32_t count = 0;
    String raw;
    Array<String> texts;
    Array<GlobTable> tables;
};

class GlobTable {
public:
    HashTable<String, GlobBucket> fields;
};

// Parses one field table from `cursor`, nested sections included. Never reads
// outside the cursor. Damage is a fatal error wrapped as
// "Error in GlobFile %s:\n%s" with `file_name`: "Number of fields: %d",
// "Field type %d", a bad text length, a field that runs past the end of the
// record, sections nested deeper than kMaxSectionDepth. A name of length 0 is
// an internal error; a repeated name is the hash table's duplicate error.
void parse_field_table(ByteCursor& cursor, const String& file_name, GlobTable& table);

// "Error in GlobFile %s:\n%s" with the formatted message.
[[noreturn]] void glob_error(const String& file_name, const char* format, ...) CRW_PRINTF(2, 3);

}  // namespace crw
