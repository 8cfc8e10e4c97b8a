// The stub's reading and writing of whole files (the functions of
// core/file_system.h), through its SystemFile rather than the shared File
// class: the same system calls, and the same results.
#include <utility>

#include "core/file_system.h"
#include "stub/system_file.h"

namespace crw {

bool read_whole_file(const String& path, String& content) {
    content.clear();
    stub::SystemFile file;
    if (!file.open(path, false, false)) return false;
    const int64_t size = file.size_from_start();
    if (size < 0 || size > String::kMaxLength) return false;
    String buffer;
    buffer.set_length(static_cast<int32_t>(size));
    if (!file.read(buffer.data(), buffer.length())) return false;
    content = std::move(buffer);
    return true;
}

bool write_whole_file(const String& path, const String& content) {
    stub::SystemFile file;
    return file.open(path, true, true) && file.write(content.data(), content.length());
}

}  // namespace crw
