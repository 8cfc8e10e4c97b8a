// A file of the stub's own, straight through the system: the few operations
// that the stub's whole-file reads and writes and its edit of the boot
// drive's autoexec.bat need, without the buffering in memory, position stack
// and error texts of the shared File class, which the stub never uses (the
// stub is 2.3 KB smaller without them). Files open shared for reading and
// writing with normal attributes, as File opens them.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::stub {

class SystemFile {
public:
    SystemFile() = default;
    ~SystemFile() { close(); }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    // Opens an existing file, or with `create` a new or emptied one; for
    // reading, and with `write` for writing too. False for an empty path.
    bool open(const String& path, bool write, bool create);
    // The file's length, -1 on failure; the position is then the start.
    int64_t size_from_start();
    bool seek(int64_t position);
    // All `count` bytes or false; no bytes always succeed.
    bool read(void* buffer, int32_t count);
    bool write(const void* buffer, int32_t count);
    // Ends the file at the position.
    bool set_end();
    void close();

private:
    void* handle_ = reinterpret_cast<void*>(-1);
};

}  // namespace crw::stub
