#include "stub/dib_bitmap.h"

#include "core/byte_cursor.h"
#include "core/file.h"
#include "core/file_system.h"

namespace crw::stub {
namespace {

constexpr uint32_t kUncompressed = 0;  // BI_RGB
constexpr int32_t kMaxSide = 1 << 16;  // far beyond any screen; keeps sums small

bool supported_depth(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Reads the header into `layout`; false when the bitmap is refused (the
// layout is then partly filled).
bool read_layout(const uint8_t* data, int64_t size, DibLayout& layout) {
    if (!data || size <= kCoreHeaderSize) return false;
    ByteCursor in(data, size);
    layout.header_size = static_cast<int32_t>(in.read_u32());
    int64_t entry_size = 0;
    if (layout.header_size == kCoreHeaderSize) {
        layout.width = in.read_u16();
        layout.height = in.read_u16();
        in.skip(2);  // planes
        layout.bits_per_pixel = in.read_u16();
        layout.colour_count = layout.bits_per_pixel < 24 ? (int64_t{1} << layout.bits_per_pixel) : 0;
        entry_size = 3;
    } else if (layout.header_size == kInfoHeaderSize) {
        layout.width = in.read_i32();
        layout.height = in.read_i32();
        in.skip(2);  // planes
        layout.bits_per_pixel = in.read_u16();
        const uint32_t compression = in.read_u32();
        in.skip(12);  // image size, resolution
        const uint32_t colours_used = in.read_u32();
        if (!in.ok() || compression != kUncompressed) return false;
        layout.colour_count = colours_used;
        if (colours_used == 0 && layout.bits_per_pixel < 24)
            layout.colour_count = int64_t{1} << layout.bits_per_pixel;
        entry_size = 4;
    } else {
        return false;
    }
    if (!in.ok() || !supported_depth(layout.bits_per_pixel)) return false;
    const int64_t rows = layout.height < 0 ? -int64_t{layout.height} : layout.height;
    if (layout.width <= 0 || layout.width > kMaxSide || rows == 0 || rows > kMaxSide) return false;
    layout.pixel_offset = layout.header_size + layout.colour_count * entry_size;
    const int64_t stride = (int64_t{layout.width} * layout.bits_per_pixel + 31) / 32 * 4;
    layout.pixel_bytes = stride * rows;
    return layout.pixel_offset <= size && layout.pixel_bytes <= size - layout.pixel_offset;
}

}  // namespace

// A refused bitmap gives the empty layout, whatever the header held.
DibLayout describe_bitmap(const uint8_t* data, int64_t size) {
    DibLayout layout;
    if (!read_layout(data, size, layout)) return DibLayout();
    layout.valid = true;
    return layout;
}

void DibBitmap::clear() {
    data_.clear();
    layout_ = DibLayout();
}

bool DibBitmap::load_from_memory(const uint8_t* bytes, int64_t length) {
    // The old content goes first, so `bytes` must not point into this object's own data.
    clear();
    const DibLayout layout = describe_bitmap(bytes, length);
    if (!layout.valid || length > String::kMaxLength) return false;
    data_.assign(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(length));
    layout_ = layout;
    return true;
}

bool DibBitmap::load_from_file(const String& path) {
    clear();
    String content;
    if (!read_whole_file(path, content)) return false;
    ByteCursor in(content.bytes(), content.length());
    const uint8_t b = in.read_u8();
    const uint8_t m = in.read_u8();
    const uint32_t total = in.read_u32();
    in.skip(8);  // two reserved fields, pixel offset
    if (!in.ok() || b != 'B' || m != 'M' || total < kBitmapFileHeaderSize) return false;
    // A total of 70 leaves 56 bytes, enough for a 2 x 2 bitmap of 24 bits: 40 for the header and
    // two rows of 8. Bytes after the stated total are ignored.
    const int64_t length = int64_t{total} - kBitmapFileHeaderSize;
    if (length > in.remaining()) return false;
    return load_from_memory(in.current(), length);
}

String DibBitmap::file_bytes() const {
    String out;
    if (empty()) return out;
    out.append("BM");
    put_u32(out, static_cast<uint32_t>(data_.length() + kBitmapFileHeaderSize));
    put_u16(out, 0);
    put_u16(out, 0);
    // The offset is computed from the layout; the one in a loaded file was skipped. For the 2 x 2
    // example it is 40 + 14 = 54.
    put_u32(out, static_cast<uint32_t>(layout_.pixel_offset + kBitmapFileHeaderSize));
    out.append(data_);
    return out;
}

bool DibBitmap::save_to_file(const String& path) const {
    if (empty()) return false;
    return write_whole_file(path, file_bytes());
}

}  // namespace crw::stub
