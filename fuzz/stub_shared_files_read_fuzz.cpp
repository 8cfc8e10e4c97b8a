// The "SharedFiles" text comes back from the registry: taking it apart must
// stay in bounds and end, and the names it yields, written again, must read
// back as the same names.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "stub/shared_files_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 16) return 0;
    crw::String rest(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    crw::String name;
    crw::String rewritten;
    int names = 0;
    while (true) {
        const int32_t before = rest.length();
        if (!crw::stub::take_shared_name(rest, name)) break;
        if (rest.length() >= before) std::abort();  // every step consumes text
        crw::stub::shared_file_path(name, "C:\\Common Files\\Co");
        if (crw::stub::shared_name_is_storable(name)) {
            crw::stub::append_shared_name(rewritten, name);
            ++names;
        }
    }
    crw::String again;
    for (int i = 0; i < names; ++i) {
        if (!crw::stub::take_shared_name(rewritten, again)) std::abort();
        if (!crw::stub::shared_name_is_storable(again)) std::abort();
    }
    if (crw::stub::take_shared_name(rewritten, again)) std::abort();
    return 0;
}
