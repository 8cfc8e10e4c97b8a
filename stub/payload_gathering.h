// The stub's side of reading the payload: the bytes held in the running image,
// the continuation parts asked for disk by disk, the checksum, and one cheap
// pass over a packed payload's tokens that proves it decodes before any file
// is written, with the progress dialogue's positions and texts.
#pragma once
#include "archive/payload.h"
#include "archive/payload_stream.h"

namespace crw::stub {

struct CheckedPayload {
    CheckedPayload() = default;
    ~CheckedPayload() { delete stream; }
    CheckedPayload(const CheckedPayload&) = delete;
    CheckedPayload& operator=(const CheckedPayload&) = delete;

    archive::StoredPayload stored;
    // The decoded payload from its first byte, decoded once as the file
    // loop reads it.
    archive::PayloadStream* stream = nullptr;
    // The farthest a packed payload's copies reach back.
    int64_t history = StreamDecoder::kWholeHistory;
};

// Gathers and checks the payload of the opened archive. Damage to the stored
// bytes or to a packed stream ends the process through report_corrupt (codes
// 50, 53, 55, 60) before anything is installed; a missing part is asked for
// until it is there or the user aborts. Damage inside a record is met by the
// file loop where it reads that record.
void gather_payload(CheckedPayload& payload);

}  // namespace crw::stub
