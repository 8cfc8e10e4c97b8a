/*
 * Moves one whole file between disk and a memory buffer in chunks, showing progress.
 * transfer_whole_file repeats attempt_transfer while the user answers a failure with a retry, and
 * each attempt starts again from opening the file. Every way out of an attempt after a successful
 * open closes the file, and the progress window if it was opened, so the next attempt starts
 * afresh.
 */
#include "archive/media_copy_transfer.h"

namespace crw::archive {

namespace {

enum class Attempt { Done, Retry, Failed };

// Offers Retry or Abort for a failure text.
Attempt retry_or_abort(TransferUi& ui, const String& text) {
    return ui.ask_retry(text) ? Attempt::Retry : Attempt::Failed;
}

// For failures after the progress window is open: both it and the file are closed before the
// question is asked. Earlier failures call retry_or_abort directly.
Attempt step_failed(TransferUi& ui, TransferFile& file, const String& path,
                    TransferDirection direction) {
    file.close();
    ui.close_progress();
    const char* what = direction == TransferDirection::Read ? kTransferReadingFrom : kTransferWritingTo;
    return retry_or_abort(ui, String::format(kTransferStepFailed, what, path.c_str()));
}

// One attempt from opening the file to the last byte.
Attempt attempt_transfer(TransferUi& ui, TransferFile& file, const String& path, String& buffer,
                         TransferDirection direction, const String& caption, const String& text) {
    const bool reading = direction == TransferDirection::Read;
    if (!file.open(path, direction)) {
        const char* format = reading ? kTransferCannotOpen : kTransferCannotCreate;
        return retry_or_abort(ui, String::format(format, path.c_str()));
    }
    int64_t size = reading ? file.size() : buffer.length();
    if (reading) {
        // A size the buffer cannot hold is a failed read like any other.
        if (size < 0 || size > String::kMaxLength) {
            file.close();
            return retry_or_abort(ui, String::format(kTransferStepFailed, kTransferReadingFrom, path.c_str()));
        }
        // Clearing drops what an earlier attempt read; the buffer then gets its full size at once,
        // because the chunks are read straight into it.
        buffer.clear();
        if (size > 0) buffer.set_length(static_cast<int32_t>(size));
    }
    // An empty file has no chunks and shows no progress window, but an empty write must still be
    // finished before it counts as done.
    if (size < 1) {
        const bool written = reading || file.finish_write();
        file.close();
        if (written) return Attempt::Done;
        return retry_or_abort(ui, String::format(kTransferStepFailed, kTransferWritingTo, path.c_str()));
    }

    const int32_t chunk = transfer_chunk(size);
    String shown = text;
    if (shown.empty())
        shown = String::format(kTransferDefaultTextFormat,
                               reading ? kTransferDefaultRead : kTransferDefaultWrite, path.c_str());
    ui.open_progress(caption, shown);
    for (int64_t done = 0; done < size;) {
        // A false result is the user's cancel, so the attempt ends as Failed without offering a
        // retry.
        if (!ui.update_progress(done, size)) {
            file.close();
            ui.close_progress();
            return Attempt::Failed;
        }
        // The last chunk is the remainder: 10000 bytes in chunks of 4096 move as 4096, 4096 and
        // 1808.
        const int32_t now = size - done < chunk ? static_cast<int32_t>(size - done) : chunk;
        char* at = buffer.data() + done;
        const bool moved = reading ? file.read(at, now) : file.write(at, now);
        if (!moved) return step_failed(ui, file, path, direction);
        done += now;
    }
    // The flush needs the file still open; if it fails, a retry writes the whole file again.
    if (!reading && !file.finish_write()) return step_failed(ui, file, path, direction);
    file.close();
    ui.close_progress();
    return Attempt::Done;
}

}  // namespace

// Divides the size into kTransferSteps parts, but not below kTransferMinChunk, so small files take
// fewer steps. The upper limit keeps the result within 32 bits.
int32_t transfer_chunk(int64_t size) {
    int64_t chunk = size / kTransferSteps;
    if (chunk < kTransferMinChunk) chunk = kTransferMinChunk;
    return chunk > String::kMaxLength ? String::kMaxLength : static_cast<int32_t>(chunk);
}

bool transfer_whole_file(TransferUi& ui, TransferFile& file, const String& path, String& buffer,
                         TransferDirection direction, const String& caption, const String& text) {
    for (;;) {
        switch (attempt_transfer(ui, file, path, buffer, direction, caption, text)) {
            case Attempt::Done: return true;
            case Attempt::Failed: return false;
            // This break leaves only the switch, so the loop makes another attempt.
            case Attempt::Retry: break;
        }
    }
}

}  // namespace crw::archive
