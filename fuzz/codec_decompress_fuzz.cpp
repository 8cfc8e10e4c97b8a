// Arbitrary bytes through the decoder and the stream validator: neither may
// crash or read outside the stream, a damaged stream is a failed decode
// (never a fatal error, whatever length it declares), and a stream that the
// validator accepts must unpack to exactly the length in its header.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder_stream_check.h"
#include "core/fatal.h"
#include "core/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > (1u << 20)) return 0;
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
        std::abort();  // damage must not end in a fatal or internal error
    }
    return 0;
}
