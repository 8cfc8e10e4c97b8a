/*
 * XORs a block in place with a repeating 32-bit key, so a second call with the same key restores
 * it.
 */
#include "archive/archive_settings.h"
#include "core/byte_cursor.h"

namespace crw::archive {

void scramble_settings(String& block, uint32_t key) {
    uint8_t* p = block.bytes();
    const int32_t length = block.length();
    const int32_t whole = length / 4 * 4;
    for (int32_t i = 0; i < whole; i += 4) store_u32(p + i, load_u32(p + i) ^ key);
    // A three-byte tail takes key shifts 0, 8 and 16.
    for (int32_t i = whole; i < length; ++i)
        p[i] ^= static_cast<uint8_t>(key >> (8 * (i - whole)));
}

}  // namespace crw::archive
