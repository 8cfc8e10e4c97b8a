// Arbitrary bytes through the decoder and the stream validator: neither may
// crash or read outside the stream, a damaged stream is a failed decode
// (never a fatal error, whatever length it declares), a stream that the
// validator accepts must unpack to exactly the length in its header, and the
// decoder must refuse what the plain decoder of the tests refuses and
// otherwise produce the same bytes; the piecewise decoder accepts exactly
// what the validator accepts and then gives the same bytes as the decoder;
// the validation pass that produces nothing accepts the same streams, also
// inside a stream long enough to be walked in pieces.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder_stream_check.h"
#include "codec/stream_decoder.h"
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
    // The piecewise decoder, in pieces of a size taken from the input.
    std::string pieces;
    bool pieces_ok = true;
    bool pieces_compared = true;
    {
        crw::StreamDecoder decoder(stream.data(), static_cast<int64_t>(stream.size()));
        const int64_t want = 1 + (size > 8 ? data[size - 1] * 97 : 0);
        for (;;) {
            if (!decoder.fill(want)) {
                pieces_ok = false;
                break;
            }
            if (decoder.available() == 0) {
                if (!decoder.finished()) std::abort();  // an end that is not whole
                break;
            }
            if (pieces.size() + decoder.available() > kComparedOutput) {
                pieces_compared = false;
                break;
            }
            pieces.append(reinterpret_cast<const char*>(decoder.data()), static_cast<size_t>(decoder.available()));
            decoder.consume(decoder.available());
        }
    }
    // Accepted exactly when the validator accepts, and the installer's
    // validation pass (which decodes nothing) draws the same line.
    if (pieces_compared && pieces_ok != check.ok()) std::abort();
    const crw::StreamValidation validation = crw::validate_packed_stream(stream.data(), static_cast<int64_t>(size));
    if (validation.sound != check.ok()) std::abort();
    // Between long literals, in a stream of 220 KB, the walk cuts the tokens
    // into three pieces that lanes walk side by side; 20 KB of runs just
    // before them take in the second piece's start-up walk, which falls into
    // step there, so that they are walked in that piece: still judged as the
    // stream check judges them. A quarter of the inputs (by their last byte)
    // take this longer walk, which costs more than all the rest.
    if (size > 8 && size <= 4096 && data[size - 1] % 4 == 0) {
        auto long_literals = [](std::vector<uint8_t>& tokens, int count) {
            for (int i = 0; i < count; ++i) {
                tokens.push_back(0x80 | 63);  // 16,383 bytes
                tokens.push_back(255);
                tokens.insert(tokens.end(), 16383, 'x');
            }
            return static_cast<uint32_t>(count) * 16383;
        };
        std::vector<uint8_t> between(stream.begin(), stream.begin() + 8);
        uint32_t filler = long_literals(between, 4);
        for (int i = 0; i < 10240; ++i) {
            between.push_back(0x3F);  // 66 times 'x'
            between.push_back('x');
            filler += 66;
        }
        between.insert(between.end(), stream.begin() + 8, stream.end());
        filler += long_literals(between, 8);
        const uint32_t declared = static_cast<uint32_t>(check.declared) + filler;
        for (int i = 0; i < 4; ++i) between[4 + i] = static_cast<uint8_t>(declared >> (8 * i));
        const int64_t length = static_cast<int64_t>(between.size());
        if (crw::validate_packed_stream(between.data(), length).sound != crw::check_packed_stream(between.data(), length).ok())
            std::abort();
    }
    if (validation.sound && pieces_ok && pieces_compared) {
        // Keeping only the history the farthest copy needs: the same bytes,
        // also for a reader that leaves part of each piece unread (odd
        // lengths), whose bytes the buffer carries over.
        crw::StreamDecoder bounded(stream.data(), static_cast<int64_t>(size), validation.farthest_distance);
        std::string again;
        while (again.size() < pieces.size()) {
            if (!bounded.fill(crw::StreamDecoder::kMaxWant) || bounded.available() == 0) std::abort();
            const int64_t take = size % 2 ? bounded.available() / 2 + 1 : bounded.available();
            again.append(reinterpret_cast<const char*>(bounded.data()), static_cast<size_t>(take));
            bounded.consume(take);
        }
        if (!bounded.fill(1) || !bounded.finished() || again != pieces) std::abort();
    }
    try {
        if (crw::decompress_buffer(&bytes, &length)) {
            if (pieces_ok && pieces_compared &&
                (pieces.size() != static_cast<size_t>(length) ||
                 (length > 0 && std::memcmp(pieces.data(), bytes, pieces.size()) != 0)))
                std::abort();  // the piecewise decoder gave other bytes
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
