// Reading and writing a whole file through File. (The stub has its own
// versions that call the system directly: stub/whole_file_win32.cpp.)
#include <utility>

#include "core/file.h"
#include "core/file_system.h"

namespace crw {

bool read_whole_file(const String& path, String& content) {
    content.clear();
    File file;
    if (!file.open(path, true, false)) return false;
    int64_t size = file.size();
    if (size < 0 || size > String::kMaxLength) return false;
    String buffer;
    buffer.set_length(static_cast<int32_t>(size));
    if (size > 0 && !file.read(buffer.data(), static_cast<int32_t>(size))) return false;
    content = std::move(buffer);
    return true;
}

bool write_whole_file(const String& path, const String& content) {
    File file;
    if (!file.create(path)) return false;
    if (!file.write(content.data(), content.length())) return false;
    return file.close();
}

}  // namespace crw
