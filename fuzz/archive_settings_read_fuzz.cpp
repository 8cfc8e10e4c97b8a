// Arbitrary bytes as a stored settings block (the first four bytes are the
// key): every field is read with the stub's checks, never past the block.
#include <cstdint>

#include "archive/archive_settings.h"
#include "core/byte_cursor.h"
#include "core/fatal.h"

using namespace crw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1 << 20) return 0;
    set_fatal_mode(FatalMode::Throw);
    try {
        archive::read_settings_block(data + 4, static_cast<int32_t>(size - 4), load_u32(data));
    } catch (const FatalErrorException&) {
    }
    return 0;
}
