/*
 * Keeps a growable byte buffer with a terminating zero, and builds searching, editing, formatting
 * and number conversion on it. Edits in assign, append, insert, erase and trim go through
 * set_length, which picks the buffer size and rewrites the zero, while replace builds a second
 * String and moves it in. Either way the buffer can move, so a pointer taken earlier from c_str()
 * or data() must not be used after an edit. Null text and impossible lengths end in
 * CRW_INTERNAL_ERROR, whereas searches and substr answer out-of-range positions with "not found"
 * or an empty String.
 */
#include "core/string.h"


#include <cstdio>
#include <cstring>
#include <utility>

#include "core/checksum.h"
#include "core/memory.h"

namespace crw {
namespace {
constexpr const char* kSource = "Core32";

// Bytes above 127, such as accented letters in an ANSI code page, do not count as word characters,
// so a whole-word match may stand right beside one.
bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool bytes_equal(const char* a, const char* b, int32_t count, bool case_sensitive) {
    if (case_sensitive) return std::memcmp(a, b, static_cast<size_t>(count)) == 0;
    for (int32_t i = 0; i < count; ++i)
        if (fold_case(a[i]) != fold_case(b[i])) return false;
    return true;
}

// Takes 64 bits so that append can pass the sum of two int32_t lengths before it could overflow.
void check_length(int64_t length) {
    if (length < 0 || length > String::kMaxLength) CRW_INTERNAL_ERROR(kSource);
}
}  // namespace

bool is_blank_char(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

char fold_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

String::String(const char* text) {
    if (!text) CRW_INTERNAL_ERROR(kSource);
    assign(text, static_cast<int32_t>(std::strlen(text)));
}

String::String(const char* bytes, int32_t length) { assign(bytes, length); }

String::String(const String& other) { assign(other.data_, other.length_); }

// The source is left with no buffer and zero sizes, so its destructor cannot free the block that
// now belongs here.
String::String(String&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

String& String::operator=(const String& other) {
    if (this != &other) assign(other.data_, other.length_);
    return *this;
}

String& String::operator=(String&& other) noexcept {
    // Without this test a self-move would free the very buffer it is about to keep.
    if (this != &other) {
        checked_free(data_);
        data_ = std::exchange(other.data_, nullptr);
        length_ = std::exchange(other.length_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

String& String::operator=(const char* text) {
    if (!text) CRW_INTERNAL_ERROR(kSource);
    assign(text, static_cast<int32_t>(std::strlen(text)));
    return *this;
}

String::~String() { checked_free(data_); }

__attribute__((noinline)) const char* String::c_str() const { return data_ ? data_ : ""; }

void String::reallocate(int32_t capacity) {
    data_ = static_cast<char*>(checked_realloc(data_, static_cast<size_t>(capacity)));
    capacity_ = data_ ? capacity : 0;
}

void String::set_length(int32_t length) {
    check_length(length);
    // Using >= keeps capacity_ above the length, which leaves room for the zero. From no buffer,
    // length 10 allocates 35 bytes; lengths up to 34 then fit, and 35 reallocates to 60.
    // Downwards, a capacity of 1025 is kept at length 513 but becomes 537 at length 512.
    if (length >= capacity_ || length < capacity_ - kShrinkThreshold) reallocate(length + kGrowthSlack);
    length_ = length;
    data_[length_] = 0;
}

// The reservation lasts only while the length stays near it, because set_length still applies the
// shrink rule: after reserve(10000), an append that ends at length 100 cuts the buffer to 125
// bytes.
bool String::reserve(int32_t capacity) {
    check_length(capacity);
    if (capacity <= length_) capacity = length_ + 1;
    char* grown = static_cast<char*>(checked_realloc(data_, static_cast<size_t>(capacity)));
    // The members change only after success, so on failure the String still has its old pointer,
    // length and capacity.
    if (!grown) return false;
    data_ = grown;
    capacity_ = capacity;
    data_[length_] = 0;
    return true;
}

// Gives the buffer back, unlike set_length(0), which leaves the String holding one.
void String::clear() {
    checked_free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
}

void String::assign(const char* bytes, int32_t length) {
    if (length == 0) {
        // An existing buffer is kept at length 0; without one, nothing is allocated, although
        // set_length(0) itself would allocate 25 bytes.
        if (data_) set_length(0);
        return;
    }
    if (!bytes) CRW_INTERNAL_ERROR(kSource);
    // Copy first: `bytes` may point into our own buffer.
    String copy;
    // set_length may move or shrink the buffer and leave `bytes` dangling, so an overlapping
    // source is built up in a separate String. With no buffer, capacity_ is 0 and the test fails.
    if (bytes >= data_ && bytes < data_ + capacity_) {
        copy.set_length(length);
        std::memcpy(copy.data_, bytes, static_cast<size_t>(length));
        *this = std::move(copy);
        return;
    }
    set_length(length);
    std::memcpy(data_, bytes, static_cast<size_t>(length));
}

String& String::append(const char* bytes, int32_t length) {
    if (length < 0) CRW_INTERNAL_ERROR(kSource);
    if (length == 0) return *this;
    if (!bytes) CRW_INTERNAL_ERROR(kSource);
    check_length(static_cast<int64_t>(length_) + length);
    int32_t old_length = length_;
    // Covers cases such as s.append(s): the piece is copied out before set_length can move the
    // buffer it lies in.
    if (data_ && bytes >= data_ && bytes < data_ + capacity_) {
        String copy(bytes, length);
        set_length(old_length + length);
        std::memcpy(data_ + old_length, copy.data_, static_cast<size_t>(length));
    } else {
        set_length(old_length + length);
        std::memcpy(data_ + old_length, bytes, static_cast<size_t>(length));
    }
    return *this;
}

String& String::append(const char* text) {
    if (!text) CRW_INTERNAL_ERROR(kSource);
    return append(text, static_cast<int32_t>(std::strlen(text)));
}

String& String::append_char(char c) { return append(&c, 1); }

void String::insert(int32_t index, const char* bytes, int32_t count) {
    if (count < 0 || index < 0 || index > length_) CRW_INTERNAL_ERROR(kSource);
    if (count == 0) return;
    // Copied unconditionally, since `bytes` may lie in this buffer, which set_length can move and
    // the memmove below shifts.
    String inserted(bytes, count);
    int32_t old_length = length_;
    set_length(old_length + count);
    // Opens the gap by moving the tail, and the regions may overlap. Inserting "XY" at 1 in "abc"
    // moves "bc" from 1 to 3, then fills 1 and 2, giving "aXYbc".
    std::memmove(data_ + index + count, data_ + index, static_cast<size_t>(old_length - index));
    std::memcpy(data_ + index, inserted.data_, static_cast<size_t>(count));
}

void String::erase(int32_t index, int32_t count) {
    if (index < 0 || count < 0 || index > length_) CRW_INTERNAL_ERROR(kSource);
    // Comparing with the remaining length avoids computing index + count, which could overflow for
    // a huge count.
    if (count > length_ - index) count = length_ - index;
    if (count == 0) return;
    // The tail must move before set_length, which writes the zero at the new end and may shrink
    // the buffer. Erasing 2 bytes at 1 from "abcdef" moves "def" down to give "adef".
    std::memmove(data_ + index, data_ + index + count, static_cast<size_t>(length_ - index - count));
    set_length(length_ - count);
}

String String::substr(int32_t start, int32_t count) const {
    // A negative start becomes 0 without shortening count, so substr(-2, 3) returns the first
    // three bytes.
    if (start < 0) start = 0;
    if (start >= length_ || count <= 0) return String();
    if (count > length_ - start) count = length_ - start;
    return String(data_ + start, count);
}

int32_t String::find(const String& needle, int32_t start, bool case_sensitive,
                     bool whole_word) const {
    if (needle.length_ == 0 || start < 0) return kNotFound;
    // When the needle is longer than the text the bound is negative and the loop never runs.
    for (int32_t i = start; i <= length_ - needle.length_; ++i) {
        if (!bytes_equal(data_ + i, needle.data_, needle.length_, case_sensitive)) continue;
        if (whole_word) {
            // A match rejected for its neighbours moves the search on by one byte only, so a later
            // overlapping match is still seen.
            if (i > 0 && is_word_char(data_[i - 1])) continue;
            int32_t after = i + needle.length_;
            if (after < length_ && is_word_char(data_[after])) continue;
        }
        return i;
    }
    return kNotFound;
}

int32_t String::find(const char* needle, int32_t start, bool case_sensitive, bool whole_word) const {
    return find(String(needle), start, case_sensitive, whole_word);
}

int String::replace(const char* needle, const String& replacement, bool case_sensitive, bool whole_word) {
    return replace(String(needle), replacement, case_sensitive, whole_word);
}

// This String stays unchanged until the final move, so whole-word tests see the original
// neighbours, and needle or replacement may be this same object. `copied` marks the end of the
// original text already carried over.
int String::replace(const String& needle, const String& replacement, bool case_sensitive,
                    bool whole_word) {
    if (needle.length_ == 0) return 0;
    int count = 0;
    String result;
    int32_t copied = 0;
    int32_t at = find(needle, 0, case_sensitive, whole_word);
    while (at != kNotFound) {
        result.append(data_ + copied, at - copied);
        result.append(replacement);
        copied = at + needle.length_;
        ++count;
        at = find(needle, copied, case_sensitive, whole_word);
    }
    if (count == 0) return 0;
    result.append(data_ + copied, length_ - copied);
    *this = std::move(result);
    return count;
}

int String::remove_all(const String& needle, int limit, bool case_sensitive) {
    int count = 0;
    int32_t at = 0;
    // The search resumes where the bytes were cut out, so a match formed across the joint from
    // earlier bytes stays: removing "ab" from "aabb" leaves "ab" and returns 1.
    while (count < limit && (at = find(needle, at, case_sensitive)) != kNotFound) {
        erase(at, needle.length_);
        ++count;
    }
    return count;
}

bool String::equals(const String& other, bool case_sensitive, int32_t limit) const {
    // Comparing the terminating zero too means a prefix never equals the whole.
    int32_t count = (length_ < other.length_ ? length_ : other.length_) + 1;
    // With a limit of 2, "abcd" and "abxy" are equal because the zero is never reached; a limit of
    // 0 or less makes everything equal.
    if (count > limit) count = limit;
    if (count <= 0) return true;
    return bytes_equal(c_str(), other.c_str(), count, case_sensitive);
}

bool String::equals(const char* other, bool case_sensitive, int32_t limit) const {
    return equals(String(other), case_sensitive, limit);
}

bool String::starts_with(const String& prefix) const {
    return prefix.length_ <= length_ && bytes_equal(c_str(), prefix.c_str(), prefix.length_, true);
}

// An empty prefix matches any text, so the result is true with nothing removed.
bool String::remove_prefix(const String& prefix) {
    if (prefix.length_ > length_ || !bytes_equal(c_str(), prefix.c_str(), prefix.length_, false))
        return false;
    erase(0, prefix.length_);
    return true;
}

// The result is a position, not a sort order: "abc" against "abd" gives 2, and 0 means that the
// texts already differ at the first byte or that just one is empty.
int32_t String::compare(const String& other, bool case_sensitive) const {
    int32_t shorter = length_ < other.length_ ? length_ : other.length_;
    for (int32_t i = 0; i < shorter; ++i) {
        char a = case_sensitive ? data_[i] : fold_case(data_[i]);
        char b = case_sensitive ? other.data_[i] : fold_case(other.data_[i]);
        if (a != b) return i;
    }
    return length_ == other.length_ ? -1 : shorter;
}

void String::trim(TrimSide side) {
    int32_t begin = 0;
    int32_t end = length_;
    if (side != TrimSide::Right)
        while (begin < end && is_blank_char(data_[begin])) ++begin;
    if (side != TrimSide::Left)
        while (end > begin && is_blank_char(data_[end - 1])) --end;
    // Text made up of blanks passes this test with begin equal to end (for Right, end reaches 0)
    // and ends with length 0.
    if (begin == 0 && end == length_) return;
    if (begin > 0) std::memmove(data_, data_ + begin, static_cast<size_t>(end - begin));
    set_length(end - begin);
}

bool String::is_blank() const {
    for (int32_t i = 0; i < length_; ++i)
        if (!is_blank_char(data_[i])) return false;
    return true;
}

String String::format_v(const char* format, va_list args) {
    if (!format) CRW_INTERNAL_ERROR(kSource);
    // One static buffer serves every call, so calls must not overlap between threads. The result
    // is copied out before returning, so a later call does not alter it.
    static char buffer[kFormatBufferSize];
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0) return String();
    // vsnprintf returns the length the full text would have had, not what it stored: for 40000 the
    // result is cut to 32767.
    if (written > kFormatBufferSize - 1) written = kFormatBufferSize - 1;
    return String(buffer, written);
}

String String::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String result = format_v(format, args);
    va_end(args);
    return result;
}

String String::from_int(int64_t value) { return format("%" CRW_PRId64, static_cast<int64_t>(value)); }

String String::from_double(double value, int decimals) {
    if (decimals >= 0) return format("%.*f", decimals, value);
    String text = format("%.6f", value);
    // Zeros may be stripped only after a decimal point. Text without one, such as that for
    // infinity or from a locale with a decimal comma, is returned as it is.
    if (text.find(".") == kNotFound) return text;
    int32_t end = text.length_;
    while (end > 0 && text.data_[end - 1] == '0') --end;
    if (end > 0 && text.data_[end - 1] == '.') --end;
    text.set_length(end);
    return text;
}

int32_t String::to_int() const {
    int32_t i = 0;
    bool negative = false;
    if (i < length_ && (data_[i] == '+' || data_[i] == '-')) negative = data_[i++] == '-';
    // Unsigned arithmetic makes overflow wrap modulo 2^32 instead of being undefined: "4294967297"
    // gives 1. "-12abc" reaches 12 and is negated to -12; leading blanks are not skipped, so " 5"
    // gives 0.
    uint32_t value = 0;
    for (; i < length_ && data_[i] >= '0' && data_[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(data_[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t String::checksum() const { return archive_checksum(bytes(), length_); }

void String::adopt(char* buffer, int32_t length, int32_t capacity) {
    check_length(length);
    if (buffer && capacity <= length) CRW_INTERNAL_ERROR(kSource);
    // The old buffer is freed first, so `buffer` must not be the one this String already holds.
    checked_free(data_);
    data_ = buffer;
    length_ = buffer ? length : 0;
    capacity_ = buffer ? capacity : 0;
    if (data_) data_[length_] = 0;
}

// Returns null when the String has no buffer.
char* String::release() {
    char* buffer = data_;
    data_ = nullptr;
    length_ = capacity_ = 0;
    return buffer;
}

String operator+(const String& a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(const String& a, const char* b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(const char* a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(String&& a, const String& b) {
    a.append(b);
    // `a` is a named reference and so an lvalue; std::move hands over its grown buffer instead of
    // copying it.
    return std::move(a);
}

String operator+(String&& a, const char* b) {
    a.append(b);
    return std::move(a);
}

}  // namespace crw
