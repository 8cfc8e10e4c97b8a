// On-file layout of a HeapFile: a 10-byte file header followed by a chain of
// blocks, each a 17-byte block header and its data. All sizes and offsets are
// signed 32-bit little-endian integers.
//
// File header:   u16 magic, i32 first block offset, i32 last block offset
//                (both 0 while the heap has no block).
// Block header:  u8 state, i32 used length, i32 capacity, i32 next offset,
//                i32 previous offset (0 at the ends of the chain).
#pragma once
#include <cstdint>

#include "core/byte_cursor.h"

namespace crw {

inline constexpr uint16_t kHeapMagic = 0xFA9E;
inline constexpr int32_t kHeapHeaderSize = 10;
inline constexpr int32_t kBlockHeaderSize = 17;
// The first block always starts right behind the file header.
inline constexpr int32_t kFirstBlockOffset = kHeapHeaderSize;

inline constexpr uint8_t kBlockUsed = 0xE9;
inline constexpr uint8_t kBlockFree = 0xC3;
// State of a header that a neighbour absorbed; it is no longer in the chain.
inline constexpr uint8_t kBlockAbsorbed = 0;

// A free block taken for a smaller size is split only when more than this
// many bytes would be left over, so tiny fragments never appear.
inline constexpr int32_t kSplitSlack = 57;

// Results of HeapFile::open.
inline constexpr int kHeapOpened = 7;
inline constexpr int kHeapCannotOpen = 12;
inline constexpr int kHeapNotAHeap = 17;

struct HeapHeader {
    uint16_t magic = kHeapMagic;
    int32_t first = 0;
    int32_t last = 0;
};

struct BlockHeader {
    uint8_t state = kBlockUsed;
    int32_t used = 0;
    int32_t capacity = 0;
    int32_t next = 0;
    int32_t previous = 0;
};

// Parsers take exactly the header's bytes; false when fewer are given.
bool parse_heap_header(const uint8_t* bytes, int64_t size, HeapHeader& header);
bool parse_block_header(const uint8_t* bytes, int64_t size, BlockHeader& header);
void encode_heap_header(const HeapHeader& header, uint8_t (&bytes)[kHeapHeaderSize]);
void encode_block_header(const BlockHeader& header, uint8_t (&bytes)[kBlockHeaderSize]);

}  // namespace crw
