// ByteCursor: the one way untrusted bytes are read.
//
// A cursor walks a (pointer, size) span. Every read checks the remaining size
// first; a read that does not fit yields zero (or an empty text), leaves the
// cursor at the end (so every later read yields zero too) and marks it as
// overrun. Callers that must refuse
// short data check ok(); callers that are defined to read zeros past the end
// (the settings stream) simply go on.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/string.h"

namespace crw {

// True when `count` bytes from `offset` lie inside `size` bytes: the one
// bounds check of a span, with no sum that can overflow.
inline bool span_fits(int64_t offset, int64_t count, int64_t size) {
    return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
}

class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const uint8_t* data, int64_t size) : data_(data), size_(size < 0 ? 0 : size) {}

    int64_t position() const { return position_; }
    int64_t size() const { return size_; }
    int64_t remaining() const { return size_ - position_; }
    bool at_end() const { return position_ >= size_; }
    // False once any read or skip did not fit.
    bool ok() const { return !overrun_; }
    const uint8_t* current() const { return data_ + position_; }

    uint8_t read_u8() {
        uint8_t v = 0;
        read_into(&v, 1);
        return v;
    }
    uint16_t read_u16() {
        uint8_t b[2] = {0, 0};
        read_into(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t read_u32() {
        uint8_t b[4] = {0, 0, 0, 0};
        read_into(b, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int32_t read_i32() { return static_cast<int32_t>(read_u32()); }

    // Bytes up to the next zero byte, stepping past it. Without a zero before
    // the end, the rest of the data is taken and the cursor is overrun.
    String read_cstring() {
        if (at_end()) {
            overrun_ = true;
            return String();
        }
        const void* zero = std::memchr(current(), 0, static_cast<size_t>(remaining()));
        if (!zero) {
            String text(reinterpret_cast<const char*>(current()), clamp_length(remaining()));
            position_ = size_;
            overrun_ = true;
            return text;
        }
        int64_t length = static_cast<const uint8_t*>(zero) - current();
        String text(reinterpret_cast<const char*>(current()), clamp_length(length));
        position_ += length + 1;
        return text;
    }

    // `count` bytes as a String; fails (empty, overrun) when fewer remain.
    String read_bytes(int64_t count) {
        if (count < 0 || count > remaining() || count > String::kMaxLength) {
            overrun_ = true;
            position_ = size_;
            return String();
        }
        String bytes(reinterpret_cast<const char*>(current()), static_cast<int32_t>(count));
        position_ += count;
        return bytes;
    }

    // A view of the next `count` bytes, or null (overrun) when fewer remain.
    const uint8_t* take(int64_t count) {
        if (count < 0 || count > remaining()) {
            overrun_ = true;
            position_ = size_;
            return nullptr;
        }
        const uint8_t* at = current();
        position_ += count;
        return at;
    }

    bool skip(int64_t count) { return take(count) != nullptr; }

    bool seek(int64_t position) {
        if (position < 0 || position > size_) {
            overrun_ = true;
            return false;
        }
        position_ = position;
        return true;
    }

private:
    static int32_t clamp_length(int64_t length) {
        return length > String::kMaxLength ? String::kMaxLength : static_cast<int32_t>(length);
    }
    void read_into(uint8_t* out, int64_t count) {
        if (count > remaining()) {
            overrun_ = true;
            position_ = size_;
            return;
        }
        std::memcpy(out, current(), static_cast<size_t>(count));
        position_ += count;
    }

    const uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
    bool overrun_ = false;
};

// Little-endian writers used by every block writer.
inline void put_u8(String& out, uint8_t v) { out.append_char(static_cast<char>(v)); }
inline void put_u16(String& out, uint16_t v) {
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.append(b, 2);
}
inline void put_u32(String& out, uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    out.append(b, 4);
}
inline void put_cstring(String& out, const String& text) {
    out.append(text);
    out.append_char('\0');
}
inline uint32_t load_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t load_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void store_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void store_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace crw
