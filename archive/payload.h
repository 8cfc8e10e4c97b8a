// The one payload routine: the bytes the first file holds, the continuation
// parts after them, the joined length, the checksum and the decoding, each
// failure with the stub's code. Where the parts come from and how progress
// is shown is the caller's: the stub asks for disks, the inspector reads the
// files beside the archive.
#pragma once
#include <cstdint>

#include "archive/archive_opening.h"
#include "archive/archive_settings.h"
#include "core/stack_packing.h"
#include "core/string.h"

namespace crw::archive {

enum class PartStatus {
    Ok,
    Missing,     // the part cannot be opened (the stub asks until it can)
    Empty,       // the part has no bytes (the stub's "is empty" fatal error)
    Unreadable,  // corrupt code 50
};

// Supplies continuation parts and hears about the payload's progress.
class PayloadParts {
public:
    virtual ~PayloadParts() = default;
    // Appends the whole content of part `number` (2, 3, ...) at `path` to
    // `payload`, which holds the bytes gathered so far. On a failure
    // `payload` may hold part of it.
    virtual PartStatus read_part(int number, const String& path, String& payload) = 0;
    // Before part `number` is asked for.
    virtual void before_part(int number, int64_t buffered, int64_t payload_length) {}
    // The stored payload is whole and its checksum matches.
    virtual void checked() {}
    // Decoding starts; then it has succeeded.
    virtual void decoding() {}
    virtual void decoded() {}
};

enum class PayloadStatus { Ok, Corrupt, MissingPart, EmptyPart };

// Packed on 32-bit targets: see core/stack_packing.h.
CRW_PACK_32_BEGIN
struct PayloadResult {
    PayloadStatus status = PayloadStatus::Ok;
    int code = 0;             // the corrupt code when Corrupt
    String part_path;         // the part concerned when a part failed
    int32_t files = 1;        // files the stored payload came from
    int64_t held = 0;         // payload bytes the first file holds
    uint32_t stored_checksum = 0;  // checksum of the stored bytes as joined
    int32_t stored_length = 0;
};

// The payload as stored: where the first file's section holds it whole, the
// bytes in the section; otherwise the bytes joined from the parts.
struct StoredPayload {
    const uint8_t* bytes = nullptr;
    int64_t length = 0;
    bool packed = false;  // a packed stream (flag 0x20)
    String joined;        // holds the bytes when they were joined from parts
};
CRW_PACK_32_END

// The stored payload (settings' payload length bytes) where the first file's
// section holds it whole, or null when it must be gathered (continuation
// parts, or bytes past the section's loaded data, which read as zeros).
const uint8_t* stored_in_place(const OpenedArchive& opened);

// Gathers the stored payload of an opened archive as gather_payload does and
// checks its joined length (53) and checksum (55), without decoding it.
PayloadResult gather_stored_payload(const OpenedArchive& opened, const String& directory,
                                    PayloadParts& parts, StoredPayload& stored);

// Gathers the payload of an opened archive: the bytes the first file holds
// (content length - 24 - settings length), then parts named "%s%d.CRX" from
// the spanned-file prefix and numbers from 2 in `directory` (ending in a
// separator, or empty), until the payload length is reached. Checks the
// joined length (53) and checksum (55), then decodes when the flags say it
// is packed (60). `payload` receives the decoded payload.
PayloadResult gather_payload(const OpenedArchive& opened, const String& directory,
                             PayloadParts& parts, String& payload);

// Continuation parts read from files (the inspector, tests): a part that
// cannot be opened is Missing.
class FilePayloadParts : public PayloadParts {
public:
    PartStatus read_part(int number, const String& path, String& payload) override;
};

// True for a prefix that names files in one directory: not empty or blank,
// no path separators, drive colon, wildcard or control characters, and not
// "." or "..".
bool is_plain_file_name_prefix(const String& prefix);

}  // namespace crw::archive
