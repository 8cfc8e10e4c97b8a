// The codecs the benchmark compares: our packed stream at styles 1-5, zlib,
// LZ4, zstd and a plain memcpy, behind one interface.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<uint8_t>;

struct Codec {
    std::string name;
    // Packs `in` into `out` (resized to the packed length); false on failure.
    std::function<bool(const Bytes& in, Bytes& out)> compress;
    // Unpacks `packed` into `out`, whose size is the original length. A codec
    // that returns a buffer of its own (ours) copies it into `out` only when
    // `fill` is set, so that timed runs measure the decoding alone.
    std::function<bool(const Bytes& packed, Bytes& out, bool fill)> decompress;
};

std::vector<Codec> all_codecs();

}  // namespace bench
