/*
 * Wraps every compressor in a Codec made of a name and two closures, so that the benchmark can run
 * them all alike. Packing sizes the output for the worst case where the library needs that, then
 * trims it to the real length. Unpacking relies on the caller having sized the output to the
 * original length, and succeeds only when exactly that many bytes come back.
 */
#include "bench_codecs.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "core/memory.h"

namespace bench {
namespace {

// compress_buffer and decompress_buffer take the address of a pointer and, on success, leave it at
// a buffer that must be released with checked_free. On failure nothing is freed here, since the
// pointer may still refer to the vector's own memory.
Codec ours(int style) {
    const double level = crw::compression_level_for_style(style);
    return {"crw style " + std::to_string(style),
            [level](const Bytes& in, Bytes& out) {
                // The level is not an argument of compress_buffer, so it is set before every pack;
                // otherwise a style would run at whatever level was set last.
                crw::set_compression_level(level);
                char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(in.data()));
                int32_t length = static_cast<int32_t>(in.size());
                if (!crw::compress_buffer(&data, &length)) return false;
                out.assign(data, data + length);
                crw::checked_free(data);
                return true;
            },
            [](const Bytes& packed, Bytes& out, bool fill) {
                char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(packed.data()));
                int32_t length = static_cast<int32_t>(packed.size());
                if (!crw::decompress_buffer(&data, &length)) return false;
                // The size is checked even when nothing is copied, so a timed run without `fill`
                // still notices a wrong length.
                const bool right_size = static_cast<size_t>(length) == out.size();
                if (right_size && fill) std::memcpy(out.data(), data, out.size());
                crw::checked_free(data);
                return right_size;
            }};
}

Codec zlib(int level) {
    return {"zlib -" + std::to_string(level),
            [level](const Bytes& in, Bytes& out) {
                // zlib uses this variable both ways: it goes in as the capacity of the output and
                // comes back as the number of bytes written.
                uLongf length = compressBound(in.size());
                out.resize(length);
                if (compress2(out.data(), &length, in.data(), in.size(), level) != Z_OK) return false;
                out.resize(length);
                return true;
            },
            [](const Bytes& packed, Bytes& out, bool) {
                uLongf length = out.size();
                // uncompress also reports Z_OK for a stream shorter than the buffer, so the length
                // has to be compared as well.
                return uncompress(out.data(), &length, packed.data(), packed.size()) == Z_OK &&
                       length == out.size();
            }};
}

// LZ4 returns the decoded length, or a negative value for a malformed stream, so one comparison
// with the expected size catches both errors and short output.
bool lz4_decompress(const Bytes& packed, Bytes& out, bool) {
    return LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), reinterpret_cast<char*>(out.data()),
                               static_cast<int>(packed.size()), static_cast<int>(out.size())) ==
           static_cast<int>(out.size());
}

// Level 0 selects the fast compressor and the name "lz4"; any other value selects the
// high-compression one, so 9 is listed as "lz4hc -9". Both produce the same block format, hence
// the shared decompressor.
Codec lz4(int hc_level) {
    return {hc_level ? "lz4hc -" + std::to_string(hc_level) : std::string("lz4"),
            [hc_level](const Bytes& in, Bytes& out) {
                out.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(in.size()))));
                const char* src = reinterpret_cast<const char*>(in.data());
                char* dst = reinterpret_cast<char*>(out.data());
                const int n = static_cast<int>(in.size()), cap = static_cast<int>(out.size());
                const int length = hc_level ? LZ4_compress_HC(src, dst, n, cap, hc_level)
                                            : LZ4_compress_default(src, dst, n, cap);
                // LZ4 signals a failed compression with 0 rather than with an error code.
                if (length <= 0) return false;
                out.resize(static_cast<size_t>(length));
                return true;
            },
            lz4_decompress};
}

Codec zstd(int level) {
    return {"zstd -" + std::to_string(level),
            [level](const Bytes& in, Bytes& out) {
                out.resize(ZSTD_compressBound(in.size()));
                const size_t length = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), level);
                // zstd returns errors as very large size_t values, so this test must come before
                // the result is used as a length.
                if (ZSTD_isError(length)) return false;
                out.resize(length);
                return true;
            },
            [](const Bytes& packed, Bytes& out, bool) {
                const size_t length = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
                return !ZSTD_isError(length) && length == out.size();
            }};
}

// The baseline: packed and original bytes are identical, so the ratio is 1 and the time is that of
// a bare memory copy.
Codec plain_copy() {
    return {"memcpy",
            [](const Bytes& in, Bytes& out) {
                out.resize(in.size());
                std::memcpy(out.data(), in.data(), in.size());
                return true;
            },
            [](const Bytes& packed, Bytes& out, bool) {
                std::memcpy(out.data(), packed.data(), packed.size());
                return packed.size() == out.size();
            }};
}

}  // namespace

// Zero passed to lz4 means the fast compressor, not a compression level.
std::vector<Codec> all_codecs() {
    std::vector<Codec> codecs;
    for (int style = 1; style <= 5; ++style) codecs.push_back(ours(style));
    codecs.push_back(zlib(1));
    codecs.push_back(zlib(6));
    codecs.push_back(lz4(0));
    codecs.push_back(lz4(9));
    codecs.push_back(zstd(1));
    codecs.push_back(zstd(3));
    codecs.push_back(plain_copy());
    return codecs;
}

}  // namespace bench
