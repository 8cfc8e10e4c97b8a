// Decoding of registry value data: the portable half of the registry layer.
//
// Registry data comes from outside the program (other programs, imported
// hive files), so it is decoded here with explicit length checks; the Win32
// layer (registry.h) only fetches type and bytes.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw {

// The system's value types (the ones this layer reads).
inline constexpr uint32_t kRegTypeText = 1;          // REG_SZ
inline constexpr uint32_t kRegTypeExpandText = 2;    // REG_EXPAND_SZ
inline constexpr uint32_t kRegTypeBinary = 3;        // REG_BINARY
inline constexpr uint32_t kRegTypeNumber = 4;        // REG_DWORD
inline constexpr uint32_t kRegTypeMultiText = 7;     // REG_MULTI_SZ

struct RegPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const RegPoint&) const = default;
};

struct RegRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const RegRect&) const = default;
};

// A missing rectangle: left and top 0x7FFFFFFF, right and bottom 0x80000000.
RegRect empty_rect();

// True for the types this layer reads at all; other types read as missing.
bool is_known_value_type(uint32_t type);

// The decoders take the type and the data as fetched and answer false when
// the data does not fit the asked type (the caller then uses the default).
// Text: the bytes without a final terminating zero (text types) or as is.
bool decode_text(uint32_t type, const String& data, String& text);
// Number: exactly 4 bytes, little-endian.
bool decode_number(uint32_t type, const String& data, int32_t& value);
// Double: 8 bytes (IEEE, little-endian) or a decimal text.
bool decode_double(uint32_t type, const String& data, double& value);
// Point: the text "%d,%d".
bool decode_point(uint32_t type, const String& data, RegPoint& point);
// Rectangle: the text "%d,%d,%d,%d".
bool decode_rect(uint32_t type, const String& data, RegRect& rect);

String encode_point(const RegPoint& point);
String encode_rect(const RegRect& rect);

}  // namespace crw
