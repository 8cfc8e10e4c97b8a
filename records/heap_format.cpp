/*
 * Converts the two heap headers between their structs and their packed file bytes, field by field
 * in file order. The parsers check only that enough bytes are present; whether the values make
 * sense is left to the caller, as HeapFile::open does with the magic and the chain.
 */
#include "records/heap_format.h"

namespace crw {

bool parse_heap_header(const uint8_t* bytes, int64_t size, HeapHeader& header) {
    if (size < kHeapHeaderSize) return false;
    ByteCursor cursor(bytes, size);
    header.magic = cursor.read_u16();
    header.first = cursor.read_i32();
    header.last = cursor.read_i32();
    return cursor.ok();
}

bool parse_block_header(const uint8_t* bytes, int64_t size, BlockHeader& header) {
    if (size < kBlockHeaderSize) return false;
    ByteCursor cursor(bytes, size);
    header.state = cursor.read_u8();
    header.used = cursor.read_i32();
    header.capacity = cursor.read_i32();
    header.next = cursor.read_i32();
    header.previous = cursor.read_i32();
    return cursor.ok();
}

void encode_heap_header(const HeapHeader& header, uint8_t (&bytes)[kHeapHeaderSize]) {
    // Fixed positions without padding: 2 bytes of magic, then two 4-byte offsets at 2 and 6, which
    // fills the 10 bytes.
    store_u16(bytes, header.magic);
    store_u32(bytes + 2, static_cast<uint32_t>(header.first));
    store_u32(bytes + 6, static_cast<uint32_t>(header.last));
}

void encode_block_header(const BlockHeader& header, uint8_t (&bytes)[kBlockHeaderSize]) {
    // The state byte puts the four integers at the odd positions 1, 5, 9 and 13, ending at 17.
    bytes[0] = header.state;
    store_u32(bytes + 1, static_cast<uint32_t>(header.used));
    store_u32(bytes + 5, static_cast<uint32_t>(header.capacity));
    store_u32(bytes + 9, static_cast<uint32_t>(header.next));
    store_u32(bytes + 13, static_cast<uint32_t>(header.previous));
}

}  // namespace crw
