// Arbitrary bytes through the decoder and the stream validator: neither may
// crash or read outside the stream, a damaged stream is a failed decode
// (never a fatal error, whatever length it declares), a stream that the
// validator accepts must unpack to exactly the length in its header, and the
// decoder must refuse what the plain decoder of the tests refuses and
// otherwise produce the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder_stream_check.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "tests/support/plain_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > (1u << 20)) return 0;
    const crw::StreamCheck check = crw::check_packed_stream(data, static_cast<int64_t>(size));
    // The plain decoder's output is kept below what a fuzz run may allocate;
    // a longer one is not compared.
    constexpr size_t kComparedOutput = 64u << 20;
    bool too_long = false;
    const std::optional<std::string> expected =
        crw::testing::plain_decode(data, size, kComparedOutput, &too_long);

    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> stream(data, data + size);
    char* bytes = reinterpret_cast<char*>(stream.data());
    int32_t length = static_cast<int32_t>(size);
    try {
        if (crw::decompress_buffer(&bytes, &length)) {
            if (check.ok() && length != check.declared) std::abort();
            if (expected && (expected->size() != static_cast<size_t>(length) ||
                             (length > 0 && std::memcmp(expected->data(), bytes, expected->size()) != 0)))
                std::abort();  // different bytes than the plain decoder
            if (!expected && !too_long) std::abort();  // accepted what the plain decoder refuses
            crw::checked_free(bytes);
        } else if (check.ok()) {
            std::abort();  // a valid stream was refused
        } else if (expected) {
            std::abort();  // refused what the plain decoder decodes
        }
    } catch (const crw::FatalErrorException&) {
        std::abort();  // damage must not end in a fatal or internal error
    }
    return 0;
}
