// Packs the input at a level chosen by its first byte, then checks that the
// stream obeys every rule of the format and unpacks to the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/encoder_stream_check.h"
#include "core/fatal.h"
#include "core/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size < 1 || size > (1u << 20)) return 0;
    // Levels 0 to 1 in 32 steps: every style and the windows between them.
    crw::set_compression_level((data[0] & 31) / 31.0);
    const uint8_t* input = data + 1;
    const int32_t n = static_cast<int32_t>(size - 1);

    char* packed = const_cast<char*>(reinterpret_cast<const char*>(input));
    int32_t packed_length = n;
    if (!crw::compress_buffer(&packed, &packed_length)) {
        if (n >= 5) std::abort();  // only short inputs may be refused
        return 0;
    }
    const crw::StreamCheck check = crw::check_packed_stream(reinterpret_cast<uint8_t*>(packed), packed_length);
    if (!check.ok() || check.declared != n) std::abort();

    char* unpacked = packed;
    int32_t unpacked_length = packed_length;
    if (!crw::decompress_buffer(&unpacked, &unpacked_length)) std::abort();
    if (unpacked_length != n || std::memcmp(unpacked, input, static_cast<size_t>(n)) != 0) std::abort();
    crw::checked_free(unpacked);
    crw::checked_free(packed);
    return 0;
}
