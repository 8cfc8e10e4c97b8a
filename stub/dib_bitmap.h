// A device-independent bitmap as the installer window shows it and the
// builder stores it: the bitmap without its file header (the 12- or 40-byte
// bitmap header, the colour table, the pixel rows). Portable: loading,
// checking and saving; drawing is in dib_bitmap_win32.
#pragma once
#include <cstdint>

#include "core/stack_packing.h"
#include "core/string.h"

namespace crw::stub {

inline constexpr int32_t kBitmapFileHeaderSize = 14;
inline constexpr int32_t kCoreHeaderSize = 12;
inline constexpr int32_t kInfoHeaderSize = 40;

// What the header of a bitmap's data says, checked against the data: the
// colour table and every pixel row lie inside it.
// Packed on 32-bit targets: see core/stack_packing.h.
CRW_PACK_32_BEGIN
struct DibLayout {
    bool valid = false;
    int32_t header_size = 0;
    int32_t width = 0;
    int32_t height = 0;           // negative: rows stored top-down
    int32_t bits_per_pixel = 0;
    int64_t colour_count = 0;
    int64_t pixel_offset = 0;     // header + colour table
    int64_t pixel_bytes = 0;      // rows the pixels need, each padded to 4 bytes
};
CRW_PACK_32_END

// Parses and checks `size` bytes of bitmap data. Refused (valid = false): 12
// bytes or less, a header size other than 12 or 40, a size of zero, bits
// per pixel other than 1, 4, 8, 16, 24 or 32, a compressed 40-byte bitmap,
// or a colour table or pixel rows that run past the end of the data.
DibLayout describe_bitmap(const uint8_t* data, int64_t size);

class DibBitmap {
public:
    // Copies the bytes and parses them; a refused bitmap leaves the object
    // empty and returns false.
    bool load_from_memory(const uint8_t* bytes, int64_t length);
    // Reads a .BMP file: the 14-byte file header must start with "BM"; its
    // total size less 14 bytes of data follow (no more than the file holds).
    bool load_from_file(const String& path);
    // Writes the file form: "BM", data length + 14, two zero u16 fields,
    // pixel offset + 14, then the data. False for an empty bitmap.
    bool save_to_file(const String& path) const;
    // The file form as bytes (what save_to_file writes).
    String file_bytes() const;

    bool empty() const { return data_.empty(); }
    const String& data() const { return data_; }
    const DibLayout& layout() const { return layout_; }
    void clear();

private:
    String data_;
    DibLayout layout_;
};

}  // namespace crw::stub
