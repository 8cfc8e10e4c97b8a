// Stored file specification rows come from the registry (or an imported
// product data file): parsing any bytes must stay in bounds, and a row that
// parsed must come back unchanged through its own text form.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "product/file_spec_row.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 16) return 0;
    crw::String text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    crw::FileSpecRow row;
    crw::parse_row_text(text, row);
    crw::FileSpecRow again;
    if (!crw::parse_row_text(crw::format_row_text(row), again) || !(again == row)) std::abort();
    return 0;
}
