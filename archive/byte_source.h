// Random-access reading of a file's bytes, so the archive reader runs on a
// real file (the stub, the inspector) and on memory (tests).
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::archive {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Reads exactly `count` bytes at `offset`; false when they are not all there.
    virtual bool read_at(int64_t offset, void* buffer, int64_t count) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, int64_t size) : data_(data), size_(size) {}
    explicit MemorySource(const String& bytes) : data_(bytes.bytes()), size_(bytes.length()) {}
    int64_t size() const override { return size_; }
    bool read_at(int64_t offset, void* buffer, int64_t count) override;

private:
    const uint8_t* data_;
    int64_t size_;
};

}  // namespace crw::archive
