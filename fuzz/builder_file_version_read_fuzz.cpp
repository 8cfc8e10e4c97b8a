// System files of a product are read for their version resource: any bytes
// as a PE image must give a version or none, never a read outside them.
#include <cstdint>

#include "builder/file_version.h"
#include "core/fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (size > 1 << 20) return 0;
    crw::String version;
    crw::builder::read_file_version(data, static_cast<int64_t>(size), version);
    return 0;
}
