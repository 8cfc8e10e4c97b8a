// The stub's side of reading the payload: the bytes held in the running image,
// the continuation parts asked for disk by disk, the checksum, and one pass
// over the decoded payload that checks every record before any file is
// written, with the progress dialogue's positions and texts.
#pragma once
#include "archive/file_records.h"
#include "archive/payload.h"
#include "archive/payload_stream.h"
#include "core/containers.h"

namespace crw::stub {

struct CheckedPayload {
    CheckedPayload() = default;
    ~CheckedPayload() { delete stream; }
    CheckedPayload(const CheckedPayload&) = delete;
    CheckedPayload& operator=(const CheckedPayload&) = delete;

    archive::StoredPayload stored;
    // The decoded payload, back at its start after the check; its buffer
    // is the one the check filled.
    archive::PayloadStream* stream = nullptr;
    // Every record without its data (data_offset says where the data lies
    // in the decoded payload).
    Array<archive::FileRecordView> records;
};

// Gathers and checks the payload of the opened archive. Damage ends the
// process through report_corrupt (codes 50, 53, 55, 60 and the record codes
// 5, 70, 100, 110, 112) before anything is installed; a missing part is
// asked for until it is there or the user aborts.
void gather_payload(CheckedPayload& payload);

}  // namespace crw::stub
