// String: a byte string in the ANSI code page with a length and a capacity.
//
// The bytes are always followed by one zero byte, so c_str() can go to the
// Windows API directly; a String may also hold arbitrary bytes (zeros
// included) and serves as the byte buffer of archive blocks. An empty String
// holds no buffer.
//
// Growth rule: whenever a requested length reaches the capacity, or falls more
// than 512 bytes below it, the buffer is reallocated to length + 25 bytes.
// Lengths above kMaxLength are an internal error.
#pragma once
#include <cstdarg>
#include <cinttypes>
#include <cstdint>

#include "core/fatal.h"

// "%" CRW_PRId64 formats an int64_t. The C runtime of Windows before Vista,
// which the stub formats through, knows "%I64d" but not "%lld".
#if defined(_WIN32)
#define CRW_PRId64 "I64d"
#else
#define CRW_PRId64 PRId64
#endif

namespace crw {

enum class TrimSide { Left, Right, Both };

class String {
public:
    static constexpr int32_t kMaxLength = 0x40000000;
    static constexpr int32_t kGrowthSlack = 25;
    static constexpr int32_t kShrinkThreshold = 512;
    static constexpr int32_t kFormatBufferSize = 32768;
    static constexpr int32_t kNotFound = -1;

    String() = default;
    String(const char* text);  // NOLINT: implicit from literals is intended
    String(const char* bytes, int32_t length);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);
    ~String();

    int32_t length() const { return length_; }
    int32_t capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }
    bool has_buffer() const { return data_ != nullptr; }
    // Never null: an empty String gives "". (Kept out of line: a call is
    // shorter than the test repeated at every caller.)
    const char* c_str() const;
    char* data() { return data_; }
    const char* data() const { return data_; }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data_); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(data_); }
    char operator[](int32_t index) const { return data_[index]; }

    // Sets the length with the growth rule; new bytes are left unset, the
    // terminating zero is written.
    void set_length(int32_t length);
    // Reserves a buffer of `capacity` bytes (at least length + 1) without the
    // growth rule. Returns false instead of ending the program when memory is
    // short inside an OutOfMemoryRecovery guard.
    bool reserve(int32_t capacity);
    void clear();

    void assign(const char* bytes, int32_t length);
    String& append(const char* bytes, int32_t length);
    String& append(const char* text);
    String& append(const String& other) { return append(other.data_, other.length_); }
    String& append_char(char c);
    String& operator+=(const String& other) { return append(other); }
    String& operator+=(const char* text) { return append(text); }
    String& operator+=(char c) { return append_char(c); }
    void insert(int32_t index, const char* bytes, int32_t count);
    void erase(int32_t index, int32_t count);
    String substr(int32_t start, int32_t count = kMaxLength) const;

    // Index of the first occurrence at or after `start`, or -1. Without
    // case_sensitive, a-z and A-Z compare equal. With whole_word, an occurrence
    // counts only when the bytes around it are not letters, digits or '_'.
    // An empty needle is never found.
    int32_t find(const String& needle, int32_t start = 0, bool case_sensitive = true,
                 bool whole_word = false) const;
    // The same for a literal: one place builds the String, not every caller.
    int32_t find(const char* needle, int32_t start = 0, bool case_sensitive = true,
                 bool whole_word = false) const;
    // Replaces every occurrence left to right, never rescanning a
    // replacement; returns the number of replacements.
    int replace(const String& needle, const String& replacement, bool case_sensitive = true,
                bool whole_word = false);
    int replace(const char* needle, const String& replacement, bool case_sensitive = true,
                bool whole_word = false);
    // Deletes up to `limit` occurrences, left to right; returns the count.
    int remove_all(const String& needle, int limit = kMaxLength, bool case_sensitive = true);
    // Compares at most `limit` bytes, the terminating zero included.
    bool equals(const String& other, bool case_sensitive = true, int32_t limit = kMaxLength) const;
    bool equals(const char* other, bool case_sensitive = true, int32_t limit = kMaxLength) const;
    bool operator==(const String& other) const { return equals(other); }
    bool operator!=(const String& other) const { return !equals(other); }
    bool operator==(const char* other) const { return equals(other); }
    bool operator!=(const char* other) const { return !equals(other); }
    // Exact comparison of the first bytes.
    bool starts_with(const String& prefix) const;
    // Removes `prefix` (compared without case) when the text begins with it.
    bool remove_prefix(const String& prefix);
    // Index of the first differing byte, or -1 when equal; when one text is a
    // prefix of the other, the shorter length.
    int32_t compare(const String& other, bool case_sensitive = true) const;

    // Blank set: " \r\n\t".
    void trim(TrimSide side = TrimSide::Both);
    bool is_blank() const;

    // printf-style formatting through a 32,768-byte working buffer: the result
    // holds at most 32,767 characters and is cut there.
    static String format(const char* format, ...) CRW_PRINTF(1, 2);
    static String format_v(const char* format, va_list args);

    static String from_int(int64_t value);
    // With decimals < 0: six decimals, then trailing zeros and a trailing
    // decimal point removed (2.5 -> "2.5", 3.0 -> "3").
    static String from_double(double value, int decimals = -1);
    // Optional sign, then decimal digits up to the first non-digit; 0 when
    // there are none.
    int32_t to_int() const;

    // archive_checksum of the bytes; also the hash of String keys.
    uint32_t checksum() const;

    // Takes ownership of a buffer from checked_malloc holding `length` bytes
    // and room for at least length + 1 (`capacity`).
    void adopt(char* buffer, int32_t length, int32_t capacity);
    // Hands the buffer (zero-terminated) to the caller and leaves the String
    // empty; the caller frees it with checked_free.
    char* release();

private:
    void reallocate(int32_t capacity);

    char* data_ = nullptr;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
};

String operator+(const String& a, const String& b);
// Without a String for the literal, and a chain a + b + c grows its first
// result in place instead of copying it at every step.
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(String&& a, const String& b);
String operator+(String&& a, const char* b);

bool is_blank_char(char c);
char fold_case(char c);  // a-z to A-Z, everything else unchanged

}  // namespace crw
