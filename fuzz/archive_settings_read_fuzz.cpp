// Arbitrary bytes as a stored settings block (the first four bytes are the
// key): every field is read with the stub's checks, never past the block; a
// failure is one of the settings codes; a block read without error is
// written back by the builder's writer and reads back to the same block
// (the reader agrees with the writer).
#include <cstdint>
#include <cstdlib>

#include "archive/archive_settings.h"
#include "codec/decoder.h"
#include "core/byte_cursor.h"
#include "core/fatal.h"
#include "fuzz/archive_codes.h"

using namespace crw;
using namespace crw::archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1 << 20) return 0;
    set_fatal_mode(FatalMode::Throw);
    try {
        const SettingsReadResult read =
            read_settings_block(data + 4, static_cast<int32_t>(size - 4), load_u32(data));
        if (read.error != 0) {
            if (!is_settings_code(read.error)) std::abort();
            return 0;
        }
        const String written = write_settings_block(read.settings);
        // A flags word equal to the packed-stream magic makes the written
        // block look packed; the builder never writes such flags.
        if (is_packed_stream(written.bytes(), written.length())) return 0;
        String stored = written;
        const uint32_t key = written.checksum();
        scramble_settings(stored, key);
        const SettingsReadResult again = read_settings_block(stored.bytes(), stored.length(), key);
        if (again.error != 0 || !(write_settings_block(again.settings) == written)) std::abort();
    } catch (const FatalErrorException&) {
        std::abort();
    }
    return 0;
}
