// The "Interface String Language" clipboard data comes from whatever program
// put it there: decoding any bytes must stay in bounds, and a list that
// decoded must encode to bytes that decode to the same list.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "strings/string_editor_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 20) return 0;
    crw::Array<crw::String> texts;
    if (!crw::editor::decode_text_list(data, static_cast<int64_t>(size), texts)) return 0;
    const crw::String again = crw::editor::encode_text_list(texts);
    crw::Array<crw::String> back;
    if (!crw::editor::decode_text_list(again.bytes(), again.length(), back)) std::abort();
    if (back.size() != texts.size()) std::abort();
    for (int32_t i = 0; i < texts.size(); ++i)
        if (back[i] != texts[i]) std::abort();
    return 0;
}
