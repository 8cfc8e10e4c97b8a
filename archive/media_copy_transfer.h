// Whole-file transfer with progress: reads a file into a buffer, or writes a
// buffer to a file, in about twenty steps with a progress window between
// them. The user can cancel from the progress window; an open failure or a
// failed step offers Retry (start again) or Abort (give up).
//
// The transfer talks to two small interfaces so that it runs the same way
// over real files in a window, and over scripted files and answers in tests.
#pragma once
#include <cstdint>

#include "core/string.h"

namespace crw::archive {

enum class TransferDirection { Read, Write };

// Caption of every failure box of the transfer (buttons Retry and Abort).
inline constexpr char kTransferErrorCaption[] = "Error";
inline constexpr char kTransferCannotOpen[] = "Unable to open file:\n%s";
inline constexpr char kTransferCannotCreate[] = "Unable to create file:\n%s";
// "reading from" or "writing to", then the path.
inline constexpr char kTransferStepFailed[] = "An error occurred %s file:\n%s";
inline constexpr char kTransferReadingFrom[] = "reading from";
inline constexpr char kTransferWritingTo[] = "writing to";
// Progress text when the caller gives none: "Reading from" or "Writing to"
// and the path, joined by kTransferDefaultTextFormat.
inline constexpr char kTransferDefaultRead[] = "Reading from";
inline constexpr char kTransferDefaultWrite[] = "Writing to";
inline constexpr char kTransferDefaultTextFormat[] = "%s %s";
// A transfer goes in size / 20 bytes per step, at least 256.
inline constexpr int32_t kTransferSteps = 20;
inline constexpr int32_t kTransferMinChunk = 256;

// One file being transferred. Implementations: real files (media_copy_file.h)
// and test files.
class TransferFile {
public:
    virtual ~TransferFile() = default;
    // Read: opens an existing file. Write: creates or replaces it.
    virtual bool open(const String& path, TransferDirection direction) = 0;
    // Size of the open file; -1 when unknown.
    virtual int64_t size() = 0;
    virtual bool read(void* buffer, int32_t count) = 0;
    virtual bool write(const void* buffer, int32_t count) = 0;
    // Ends a write: everything written reaches the file. False when it did not.
    virtual bool finish_write() = 0;
    virtual void close() = 0;
};

// What the transfer shows. The progress window carries the cancel request;
// its confirmation question is the window's business.
class TransferUi {
public:
    virtual ~TransferUi() = default;
    // A box with the caption "Error" and the buttons Retry and Abort; true for
    // Retry.
    virtual bool ask_retry(const String& text) = 0;
    virtual void open_progress(const String& caption, const String& text) = 0;
    // Shows done of size bytes; false when the user has cancelled.
    virtual bool update_progress(int64_t done, int64_t size) = 0;
    virtual void close_progress() = 0;
};

// Bytes per step for a transfer of `size` bytes.
int32_t transfer_chunk(int64_t size);

// Reads the whole file at `path` into `buffer` (Read), or writes `buffer` to
// it (Write). `text` is the progress text; empty gives the default one.
// True when every byte was transferred; false after Abort or a cancel.
bool transfer_whole_file(TransferUi& ui, TransferFile& file, const String& path, String& buffer,
                         TransferDirection direction, const String& caption, const String& text);

}  // namespace crw::archive
