// The data of the "Interface String Language" clipboard format: a list of
// texts, the language name first, then its translation of every catalogue
// entry in catalogue order.
//
// Layout (little-endian): u32 count of texts (at least 1), then each text as
// u32 length and its bytes. Clipboard memory may be longer than the data
// (the system rounds allocations up), so bytes after the last text are
// ignored.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"

namespace crw::editor {

String encode_text_list(const Array<String>& texts);
// False (list unchanged) when the data is not a whole list of texts.
bool decode_text_list(const uint8_t* data, int64_t size, Array<String>& texts);

}  // namespace crw::editor
