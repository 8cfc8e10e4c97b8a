#include "strings/string_editor_clip.h"

#include "core/byte_cursor.h"

namespace crw::editor {

namespace {
constexpr int64_t kLengthFieldSize = 4;
}

String encode_text_list(const Array<String>& texts) {
    String data;
    put_u32(data, static_cast<uint32_t>(texts.size()));
    for (const String& text : texts) {
        put_u32(data, static_cast<uint32_t>(text.length()));
        data.append(text);
    }
    return data;
}

bool decode_text_list(const uint8_t* data, int64_t size, Array<String>& texts) {
    ByteCursor cursor(data, size);
    const uint32_t count = cursor.read_u32();
    // Every text needs its length field: a count beyond that is damage, and
    // checking it first keeps a wild count from reserving memory.
    if (!cursor.ok() || count < 1 || count > cursor.remaining() / kLengthFieldSize) return false;
    Array<String> read;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = cursor.read_u32();
        String text = cursor.read_bytes(length);
        if (!cursor.ok()) return false;
        read.add(std::move(text));
    }
    texts = std::move(read);
    return true;
}

}  // namespace crw::editor
