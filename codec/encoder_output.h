// The encoder's output: the packed stream's bytes in one growing buffer that
// a String adopts at the end.
//
// The first reservation is the only allocation allowed to fail (the caller
// then reports that memory is short); growth after it goes through the
// process-wide out-of-memory handling.
#pragma once
#include <cstdint>
#include <cstring>

#include "codec/packed_stream.h"
#include "core/memory.h"
#include "core/string.h"

namespace crw::encoder_internal {

class PackedOutput {
public:
    PackedOutput() = default;
    ~PackedOutput() { checked_free(base_); }
    PackedOutput(const PackedOutput&) = delete;
    PackedOutput& operator=(const PackedOutput&) = delete;

    // Reserves `capacity` bytes with the out-of-memory handler switched off;
    // false when that fails or exceeds the largest String.
    bool reserve_first(int64_t capacity) {
        if (capacity > String::kMaxLength) capacity = String::kMaxLength;
        OutOfMemoryRecovery recover;
        base_ = static_cast<uint8_t*>(checked_malloc(static_cast<size_t>(capacity)));
        if (!base_) return false;
        capacity_ = capacity;
        return true;
    }

    void put_u32(uint32_t v) {
        uint8_t* at = claim(4);
        at[0] = static_cast<uint8_t>(v);
        at[1] = static_cast<uint8_t>(v >> 8);
        at[2] = static_cast<uint8_t>(v >> 16);
        at[3] = static_cast<uint8_t>(v >> 24);
    }

    // One literal token of `count` (0..kMaxLiteral) bytes.
    void put_literals(const uint8_t* bytes, int32_t count) {
        using namespace packed;
        const bool is_long = count >= kLongLiteralUnit;
        uint8_t* at = claim((is_long ? 2 : 1) + count);
        if (!is_long) {
            *at++ = static_cast<uint8_t>(kKindShortLiteral + count);
        } else {
            *at++ = static_cast<uint8_t>(kKindLongLiteral + count % kLongLiteralUnit);
            *at++ = static_cast<uint8_t>(count / kLongLiteralUnit);
        }
        std::memcpy(at, bytes, static_cast<size_t>(count));
    }

    // A run of `length` (kMinRun..kMaxRun) bytes `b`.
    void put_run(uint8_t b, int32_t length) {
        uint8_t* at = claim(2);
        at[0] = static_cast<uint8_t>(packed::kKindRun + length - packed::kRunBias);
        at[1] = b;
    }

    // A copy of `length` bytes from `distance` back.
    void put_copy(int32_t length, int32_t distance) {
        using namespace packed;
        constexpr int32_t kWideFrom = 1 << 16;
        const int32_t length_field = length - kCopyBias;
        const int32_t distance_field = distance - kDistanceBias;
        const bool wide = distance_field >= kWideFrom;
        const bool escaped = length_field > kCopyLengthMask;
        uint8_t* at = claim(1 + (escaped ? 2 : 0) + 2 + (wide ? 1 : 0));
        *at++ = static_cast<uint8_t>(kKindCopy | (wide ? kCopyWide : 0) | (escaped ? 0 : length_field));
        if (escaped) {
            *at++ = static_cast<uint8_t>(length_field);
            *at++ = static_cast<uint8_t>(length_field >> 8);
        }
        *at++ = static_cast<uint8_t>(distance_field);
        *at++ = static_cast<uint8_t>(distance_field >> 8);
        if (wide) *at = static_cast<uint8_t>(distance_field >> 16);
    }

    int64_t size() const { return size_; }

    // Hands the bytes written to a String, cut to their length.
    String finish() {
        String result;
        if (size_ + 1 > capacity_) grow(size_ + 1);
        result.adopt(reinterpret_cast<char*>(base_), static_cast<int32_t>(size_),
                     static_cast<int32_t>(capacity_));
        base_ = nullptr;
        result.set_length(result.length());  // the String growth rule cuts the slack
        return result;
    }

private:
    uint8_t* claim(int64_t count) {
        if (count > capacity_ - size_) grow(size_ + count);
        uint8_t* at = base_ + size_;
        size_ += count;
        return at;
    }

    void grow(int64_t needed) {
        int64_t capacity = capacity_ + capacity_ / 2;
        if (capacity < needed) capacity = needed;
        if (capacity > String::kMaxLength) capacity = String::kMaxLength;
        if (needed > capacity) CRW_INTERNAL_ERROR("Core32");  // beyond the largest String
        base_ = static_cast<uint8_t*>(checked_realloc(base_, static_cast<size_t>(capacity)));
        capacity_ = capacity;
    }

    uint8_t* base_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

}  // namespace crw::encoder_internal
