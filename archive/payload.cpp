#include "archive/payload.h"

#include <utility>

#include "archive/file_source.h"
#include "codec/decoder.h"
#include "core/checksum.h"

namespace crw::archive {

bool is_plain_file_name_prefix(const String& prefix) {
    if (prefix.is_blank() || prefix == "." || prefix == "..") return false;
    for (int32_t i = 0; i < prefix.length(); ++i) {
        // Unsigned, because with a signed char the bytes from 0x80 up would be negative and fail
        // the control character test below.
        const auto c = static_cast<unsigned char>(prefix[i]);
        if (c < 0x20 || c == 0x7F) return false;
        for (char forbidden : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
            if (c == static_cast<unsigned char>(forbidden)) return false;
    }
    return true;
}

PartStatus FilePayloadParts::read_part(int, const String& path, String& payload) {
    FileSource part;
    if (!part.open(path)) return PartStatus::Missing;
    if (part.size() < 1) return PartStatus::Empty;
    // Written as a subtraction so that the sum cannot overflow, and done before the size is
    // narrowed to int32_t for set_length.
    if (part.size() > String::kMaxLength - payload.length()) return PartStatus::Unreadable;
    // The old length marks where this part begins: with 60 bytes gathered and a part of 50, the
    // length becomes 110 and the read fills from byte 60.
    const int32_t at = payload.length();
    payload.set_length(static_cast<int32_t>(at + part.size()));
    if (!part.read_at(0, payload.data() + at, part.size())) return PartStatus::Unreadable;
    return PartStatus::Ok;
}

namespace {

// Works on a copy of the result so far, so held, files and part_path still tell the caller how far
// the gathering got.
PayloadResult corrupt(PayloadResult result, int code) {
    result.status = PayloadStatus::Corrupt;
    result.code = code;
    return result;
}

// The stored payload: from the first file's section alone, or joined with
// its continuation parts.
PayloadResult join_stored(const OpenedArchive& opened, const String& directory, PayloadParts& parts,
                          String& stored) {
    PayloadResult result;
    const ArchiveSettings& s = opened.read.settings;
    const SectionView& section = opened.section;
    const int64_t length = s.payload_length;
    int64_t held = static_cast<int64_t>(opened.header.content_length) - opened.payload_offset;
    // What the section does not hold cannot be read from it.
    const int64_t in_section = section.size - opened.payload_offset;
    if (held > in_section) held = in_section;
    if (held < 0) held = 0;
    result.held = held;
    if (!section.copy(opened.payload_offset, held < length ? held : length, stored))
        return corrupt(std::move(result), kJoinedLengthMismatch);
    if (held >= length) return result;

    // Defensive: the settings reader refuses such a prefix already.
    if (!is_plain_file_name_prefix(s.span_prefix)) return corrupt(std::move(result), kBlankSpanPrefix);
    for (int number = 2; stored.length() < length; ++number) {
        result.part_path =
            directory + String::format(kContinuationNameFormat, s.span_prefix.c_str(), number);
        parts.before_part(number, stored.length(), length);
        switch (parts.read_part(number, result.part_path, stored)) {
            case PartStatus::Ok: break;
            case PartStatus::Missing: result.status = PayloadStatus::MissingPart; return result;
            case PartStatus::Empty: result.status = PayloadStatus::EmptyPart; return result;
            case PartStatus::Unreadable: return corrupt(std::move(result), kPartUnreadable);
        }
        result.files = number;
    }
    result.part_path.clear();
    if (stored.length() != length) return corrupt(std::move(result), kJoinedLengthMismatch);
    return result;
}

}  // namespace

// The stored payload where the section holds it whole, or null when it must
// be gathered (continuation parts, or bytes past the section's loaded data,
// which read as zeros).
const uint8_t* stored_in_place(const OpenedArchive& opened) {
    const int64_t length = opened.read.settings.payload_length;
    const int64_t held = static_cast<int64_t>(opened.header.content_length) - opened.payload_offset;
    if (length < 0 || held < length) return nullptr;
    return opened.section.loaded_at(opened.payload_offset, length);
}

PayloadResult gather_stored_payload(const OpenedArchive& opened, const String& directory,
                                    PayloadParts& parts, StoredPayload& stored) {
    const ArchiveSettings& s = opened.read.settings;
    stored = StoredPayload();
    stored.packed = (s.flags & kFlagPacked) != 0;
    PayloadResult result;
    if (const uint8_t* in_place = stored_in_place(opened)) {
        result.held = static_cast<int64_t>(opened.header.content_length) - opened.payload_offset;
        const int64_t in_section = opened.section.size - opened.payload_offset;
        if (result.held > in_section) result.held = in_section;
        stored.bytes = in_place;
        stored.length = s.payload_length;
    } else {
        result = join_stored(opened, directory, parts, stored.joined);
        result.stored_length = stored.joined.length();
        if (result.status != PayloadStatus::Ok) return result;
        stored.bytes = stored.joined.bytes();
        stored.length = stored.joined.length();
    }
    result.stored_length = static_cast<int32_t>(stored.length);
    result.stored_checksum = archive_checksum(stored.bytes, stored.length);
    if (result.stored_checksum != s.payload_checksum) return corrupt(std::move(result), kPayloadChecksum);
    parts.checked();
    return result;
}

PayloadResult gather_payload(const OpenedArchive& opened, const String& directory,
                             PayloadParts& parts, String& payload) {
    payload.clear();
    StoredPayload stored;
    PayloadResult result = gather_stored_payload(opened, directory, parts, stored);
    if (result.status != PayloadStatus::Ok) return result;
    if (!stored.packed) {
        if (stored.bytes == stored.joined.bytes()) payload = std::move(stored.joined);
        else payload.assign(reinterpret_cast<const char*>(stored.bytes), static_cast<int32_t>(stored.length));
        return result;
    }
    parts.decoding();
    // Decoded straight from where the bytes lie: a payload held whole by the
    // section is never copied first.
    char* unpacked = reinterpret_cast<char*>(const_cast<uint8_t*>(stored.bytes));
    int32_t unpacked_length = static_cast<int32_t>(stored.length);
    // Not a packed stream, or one that fails to decode.
    if (!decompress_buffer(&unpacked, &unpacked_length)) return corrupt(std::move(result), kPayloadDecode);
    payload.adopt(unpacked, unpacked_length, unpacked_length + 1);
    parts.decoded();
    return result;
}

}  // namespace crw::archive
