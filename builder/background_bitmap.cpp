#include "builder/background_bitmap.h"

#include "stub/dib_bitmap.h"

namespace crw::builder {

// The installer's own bitmap reader checks the file, so the builder refuses
// exactly what the installer could not show.
bool load_background_bitmap(const String& path, String& bitmap) {
    stub::DibBitmap loaded;
    if (!loaded.load_from_file(path)) return false;
    bitmap = loaded.data();
    return true;
}

}  // namespace crw::builder
