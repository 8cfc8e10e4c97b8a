// The transfer's file I/O on the real file layer (Win32 on Windows, POSIX
// natively).
#pragma once
#include "archive/media_copy_transfer.h"
#include "core/file.h"

namespace crw::archive {

class RealTransferFile : public TransferFile {
public:
    bool open(const String& path, TransferDirection direction) override;
    int64_t size() override { return file_.size(); }
    bool read(void* buffer, int32_t count) override { return file_.read(buffer, count); }
    bool write(const void* buffer, int32_t count) override { return file_.write(buffer, count); }
    // Flushes the system's buffers so the bytes are on the medium before the
    // read-back.
    bool finish_write() override { return file_.flush(); }
    void close() override { file_.close(); }

private:
    File file_;
};

}  // namespace crw::archive
