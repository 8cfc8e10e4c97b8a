#include "builder/background_bitmap.h"

#include "core/file_system.h"

namespace crw::builder {

// CALL POINT: the bitmap reader of the installer (stub/dib_bitmap.h, a
// bounds-checked reader of the bitmap file format) does the checking here
// once it is on the main branch. Until then the file is only read whole,
// so every bitmap that cannot be read is refused and no other check runs.
bool load_background_bitmap(const String& path, String& bitmap) {
    constexpr int32_t kFileHeaderSize = 14;
    String file;
    if (!read_whole_file(path, file) || file.length() < kFileHeaderSize) return false;
    bitmap = file.substr(kFileHeaderSize);
    return true;
}

}  // namespace crw::builder
