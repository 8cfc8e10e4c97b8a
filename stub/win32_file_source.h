// A ByteSource over an open Win32 file handle (the stub's own executable).
#pragma once
#include <windows.h>

#include "archive/byte_source.h"
#include "core/stack_packing.h"

namespace crw::stub {

// Packed on 32-bit targets: see core/stack_packing.h.
CRW_PACK_32_BEGIN
class Win32FileSource : public archive::ByteSource {
public:
    // Opens `path` for reading; check is_open().
    explicit Win32FileSource(const char* path);
    ~Win32FileSource() override;
    Win32FileSource(const Win32FileSource&) = delete;
    Win32FileSource& operator=(const Win32FileSource&) = delete;

    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    int64_t size() const override { return size_; }
    bool read_at(int64_t offset, void* buffer, int64_t count) override;

private:
    HANDLE handle_;
    int64_t size_ = 0;
};
CRW_PACK_32_END

}  // namespace crw::stub
