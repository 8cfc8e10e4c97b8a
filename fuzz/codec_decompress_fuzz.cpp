// Arbitrary bytes through the decoder and the stream validator: neither may
// crash or read outside the stream, and a stream that the validator accepts
// must unpack to exactly the length in its header.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder_stream_check.h"
#include "core/byte_cursor.h"
#include "core/fatal.h"
#include "core/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > (1u << 20)) return 0;
    // Headers that ask for huge output buffers only cost time here; lengths
    // past the String limit are still tried (they end in a fatal error).
    if (size >= 8) {
        const int32_t declared = static_cast<int32_t>(crw::load_u32(data + 4));
        if (declared > (64 << 20) && declared <= 0x40000000) return 0;
    }
    const crw::StreamCheck check = crw::check_packed_stream(data, static_cast<int64_t>(size));

    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> stream(data, data + size);
    char* bytes = reinterpret_cast<char*>(stream.data());
    int32_t length = static_cast<int32_t>(size);
    try {
        if (crw::decompress_buffer(&bytes, &length)) {
            if (check.ok() && length != check.declared) std::abort();
            crw::checked_free(bytes);
        } else if (check.ok()) {
            std::abort();  // a valid stream was refused
        }
    } catch (const crw::FatalErrorException&) {
        if (check.ok()) std::abort();  // only lengths past the limit are fatal
    }
    return 0;
}
