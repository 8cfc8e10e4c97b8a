// A file of any content read as a sequence of the three on-file string forms:
// damaged lengths must give errors, never a crash or an oversized allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "core/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size == 0 || size > 1 << 20) return 0;
    static crw::String path = crw::String::format("/tmp/crw_file_strings_fuzz_%d.bin", static_cast<int>(getpid()));
    crw::File file;
    if (!file.create(path)) return 0;
    file.write(data, static_cast<int32_t>(size));
    file.seek(0);
    // The first byte picks memory mode and the order of the forms.
    if (data[0] & 0x80) file.begin_memory_mode();
    crw::String text;
    for (int step = 0; step < 64; ++step) {
        int64_t before = file.tell();
        bool ok;
        switch ((data[0] + step) % 3) {
        case 0: ok = file.read_short_string(text); break;
        case 1: ok = file.read_string(text); break;
        default: ok = file.read_long_string(text); break;
        }
        if (!ok) break;
        if (file.tell() - before < text.length()) std::abort();
    }
    if (file.tell() > static_cast<int64_t>(size)) std::abort();
    file.close();
    return 0;
}
