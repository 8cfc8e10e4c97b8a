// PE parse and resource walk on arbitrary bytes, then the in-place icon
// write that trusts the walk's result: neither may read or write outside the
// buffer, loop, or recurse without end.
#include <cstdint>
#include <cstring>

#include "archive/icon_replace.h"
#include "archive/pe_map.h"
#include "core/fatal.h"

namespace {

int count_entries(const crw::archive::PEResourceDirectory& node) {
    int n = node.entries.size();
    for (const crw::archive::PEResourceEntry& e : node.entries)
        if (e.subdirectory) n += count_entries(*e.subdirectory);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace crw;
    using namespace crw::archive;
    set_fatal_mode(FatalMode::Throw);
    if (size > 1 << 22) return 0;
    PEMap map;
    map.parse(data, static_cast<int64_t>(size));
    if (count_entries(map.resource_root) > pe::kMaxResourceEntries) __builtin_trap();
    for (const PERegion& r : map.regions)
        if (r.length == 0) __builtin_trap();

    String image(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    String icon;
    icon.set_length(kStandardIconImageSize);
    std::memset(icon.data(), 0x5A, kStandardIconImageSize);
    replace_icon_in_place(image, map, icon);
    if (image.length() != static_cast<int32_t>(size)) __builtin_trap();
    return 0;
}
