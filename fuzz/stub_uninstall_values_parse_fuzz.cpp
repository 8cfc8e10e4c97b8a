// The uninstall key's texts from any source: the font list ("ProductFonts")
// ends and its stored form reads back the same; a shared name, a start-menu
// folder and a product key path are judged without reading past their text.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/uninstall_values.h"

using namespace crw;
using namespace crw::stub;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_fatal_mode(FatalMode::Throw);
    if (size > 1 << 16) return 0;
    const String text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));

    Array<FontPair> pairs = parse_font_pairs(text);
    Array<FontPair> again = parse_font_pairs(format_font_pairs(pairs));
    if (again.size() != pairs.size()) std::abort();
    for (int32_t i = 0; i < pairs.size(); ++i)
        if (again[i].name != pairs[i].name || again[i].file != pairs[i].file) std::abort();

    const SharedFileRef ref = shared_file_ref(text, "C:\\Common");
    if (ref.permanent != (size > 0 && data[size - 1] == ' ')) std::abort();
    lies_below(text, "C:\\Programs");
    parent_key(text);
    usable_key_path(text);
    return 0;
}
