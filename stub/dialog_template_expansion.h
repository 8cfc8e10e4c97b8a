// The stub keeps its dialogue templates compact (stub/dialog_templates.h,
// made from dialogs.rc by tools/stub_resources/dialog_templates.py, which
// describes the form) and expands one into the full format just before the
// dialogue is created.
#pragma once

#include <cstdint>

namespace crw::stub {

// Writes the full template of the `length` bytes of a compact one into
// `out`, which holds dialog_templates::kLargestTemplateBytes bytes and is
// aligned to 4 bytes as the dialogue functions expect, and returns `out`.
const void* expand_dialog_template(const unsigned char* compact, int length, uint16_t* out);

}  // namespace crw::stub
