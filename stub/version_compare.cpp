#include "stub/version_compare.h"

namespace crw::stub {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads a version's numbers one at a time, so that two versions are compared
// without a list of numbers for each. The suffix is the last letter met so
// far; once next() has said there are no more numbers, the whole text is read
// and the suffix is final.
class VersionReader {
public:
    explicit VersionReader(const String& text) : text_(text) {}

    bool next(int64_t& value) {
        const int32_t n = text_.length();
        while (i_ < n) {
            const char c = text_[i_];
            if (is_digit(c)) {
                // Saturates instead of overflowing on absurdly long runs.
                value = 0;
                while (i_ < n && is_digit(text_[i_])) {
                    if (value < 100000000000000LL) value = value * 10 + (text_[i_] - '0');
                    ++i_;
                }
                any_ = true;
                // The character that ends a run goes with it, even a letter.
                if (i_ < n) {
                    if (is_letter(text_[i_])) suffix_ = static_cast<unsigned char>(text_[i_]);
                    ++i_;
                }
                return true;
            }
            ++i_;
            if (is_letter(c)) suffix_ = static_cast<unsigned char>(c);
            // A leading point stands for a first number 0.
            if (c == '.' && !any_) {
                any_ = true;
                value = 0;
                return true;
            }
        }
        return false;
    }
    int suffix() const { return suffix_; }

private:
    const String& text_;
    int32_t i_ = 0;
    int suffix_ = 0;
    bool any_ = false;
};

}  // namespace

int compare_versions(const String& a, const String& b) {
    VersionReader ra(a);
    VersionReader rb(b);
    for (;;) {
        int64_t na = 0;
        int64_t nb = 0;
        const bool a_ended = !ra.next(na);
        const bool b_ended = !rb.next(nb);
        if (a_ended) return b_ended ? ra.suffix() - rb.suffix() : -1;
        if (b_ended) return 1;
        if (na != nb) return na < nb ? -1 : 1;
    }
}

}  // namespace crw::stub
