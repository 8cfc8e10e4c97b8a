// On-file layout of a GlobFile, stored in HeapFile blocks.
//
// Header (the heap's 10-byte root block): u16 magic, i32 slot table handle
// (0 while there is no slot), i32 slot count.
// Slot table: one block of slot count x i32 record handles (0 = empty slot).
// Record: a field table = i32 field count (0..10,000), then the fields:
//   u8 name length (1..255), name bytes, u8 type byte; bit 7 set means one
//   element and no count, otherwise an i32 element count follows; then the
//   elements (none for a count below 1).
#pragma once
#include <cstdint>

namespace crw {

inline constexpr uint16_t kGlobMagic = 0xBCF1;
inline constexpr int32_t kGlobHeaderSize = 10;
inline constexpr int32_t kSlotEntrySize = 4;
inline constexpr int32_t kMaxFieldsPerTable = 10000;
inline constexpr uint8_t kSingleElementBit = 0x80;

// Field types (the type byte without bit 7).
inline constexpr uint8_t kFieldChar = 7;        // signed 8-bit, also booleans
inline constexpr uint8_t kFieldByte = 12;       // unsigned 8-bit
inline constexpr uint8_t kFieldShort = 26;      // signed 16-bit
inline constexpr uint8_t kFieldWord = 29;       // unsigned 16-bit
inline constexpr uint8_t kFieldInt = 46;        // 32-bit integer
inline constexpr uint8_t kFieldFloat = 68;      // IEEE single
inline constexpr uint8_t kFieldDouble = 81;     // IEEE double
inline constexpr uint8_t kFieldString = 103;    // u16 length, 0xFFFF escape to i32
inline constexpr uint8_t kFieldLongString = 3;  // i32 length; read, never written
inline constexpr uint8_t kFieldSection = 126;   // nested field tables

// Sections nest recursively in the file; deeper nesting than this is
// refused so that a crafted file cannot exhaust the stack.
inline constexpr int32_t kMaxSectionDepth = 64;

// Results of GlobFile::open.
inline constexpr int kGlobOpened = 8;
inline constexpr int kGlobCannotOpen = 13;
inline constexpr int kGlobNotAGlob = 18;

// Bytes per element of a fixed-size type; 0 for texts, sections and
// unknown types.
constexpr int32_t fixed_element_size(uint8_t type) {
    switch (type) {
    case kFieldChar:
    case kFieldByte: return 1;
    case kFieldShort:
    case kFieldWord: return 2;
    case kFieldInt:
    case kFieldFloat: return 4;
    case kFieldDouble: return 8;
    default: return 0;
    }
}

constexpr bool is_field_type(uint8_t type) {
    return fixed_element_size(type) > 0 || type == kFieldString || type == kFieldLongString ||
           type == kFieldSection;
}

}  // namespace crw
