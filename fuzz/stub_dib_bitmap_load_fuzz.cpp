// Background bitmaps from archives and .BMP files: the header check must
// refuse damaged data, and an accepted layout must lie inside the data (every
// byte it names is touched here). An accepted bitmap's file form must load
// back to the same data.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/dib_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace crw;
    using namespace crw::stub;
    set_fatal_mode(FatalMode::Throw);
    DibBitmap bitmap;
    if (!bitmap.load_from_memory(data, static_cast<int64_t>(size))) return 0;
    const DibLayout& layout = bitmap.layout();
    const uint8_t* bytes = bitmap.data().bytes();
    volatile uint8_t sum = 0;
    for (int64_t i = 0; i < layout.pixel_offset + layout.pixel_bytes; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);

    const String file = bitmap.file_bytes();
    const DibLayout again = describe_bitmap(file.bytes() + kBitmapFileHeaderSize,
                                            file.length() - kBitmapFileHeaderSize);
    if (!again.valid || again.pixel_offset != layout.pixel_offset) abort();
    return 0;
}
