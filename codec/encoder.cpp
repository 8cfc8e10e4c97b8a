#include "codec/encoder.h"

#include <cstring>

#include "codec/encoder_match_finder.h"
#include "codec/encoder_output.h"
#include "codec/encoder_pack.h"
#include "codec/packed_stream.h"

namespace crw {
namespace {

using namespace packed;
using encoder_internal::Match;
using encoder_internal::MatchFinder;
using encoder_internal::PackedOutput;

CompressionSettings settings = kInitialCompressionSettings;

constexpr int kLevelScale = 200000;
constexpr int kLevelBase = 1000;
constexpr double kThoroughLevel = 0.05;
constexpr int kEntriesPerKey = 4;

constexpr int32_t kMinInput = 5;
constexpr int32_t kOutputReserve = 200;
constexpr int32_t kProgressInterval = 5000;
constexpr int32_t kFirstProgressPoint = 2;
constexpr double kStartProgress = 0.001;
// Inside the last bytes so many, a copy's inner positions are not recorded.
constexpr int32_t kUnrecordedTail = 32;
// With the thorough setting, how many positions ahead the match finder
// starts loading what a position will touch: every step, a search or a
// copy's inner position, loads the one so far on, so the positions after a
// copy are loaded during its inner positions and each load has several
// steps' time to arrive. Without it, a search loads the next position only.
constexpr int32_t kThoroughPrefetchAhead = 8;

struct Style {
    const char* name;
    double level;  // negative: stored unpacked
};
constexpr Style kStyles[] = {
    {"No compression", -1.0},    {"Very small memory", 0.025}, {"Small memory", 0.05},
    {"Normal", 0.1},             {"Large memory", 0.33},       {"Very large memory", 1.0},
};
constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];

// Length of the run of the byte at `at`, at most `limit` bytes.
int32_t run_length(const uint8_t* at, int32_t limit) {
    // Needs a `limit` of at least 1: the first byte counts without a comparison.
    int32_t k = 1;
    while (k < limit && at[k] == at[0]) ++k;
    return k;
}

}  // namespace

namespace encoder_internal {

bool pack(const uint8_t* in, int32_t n, const CompressionSettings& current, SplitThresholds thresholds,
          const CompressionProgress& progress, String& result) {
    PackedOutput out;
    if (!out.reserve_first(static_cast<int64_t>(n) + kOutputReserve)) return false;
    out.put_u32(kMagic);
    out.put_u32(static_cast<uint32_t>(n));

    MatchFinder finder(in, n, effective_window(n, current), thresholds);

    int32_t pos = kMinCopy;  // the first four bytes are pending literals, never recorded
    int32_t pending = kMinCopy;
    int32_t next_progress = kFirstProgressPoint;
    const int32_t prefetch_ahead = current.thorough ? kThoroughPrefetchAhead : 1;
    while (pos < n) {
        if (progress && pos > next_progress) {
            next_progress = pos + kProgressInterval;
            if (progress(static_cast<double>(pos) / n)) return false;
        }

        finder.prefetch(pos + prefetch_ahead);
        const int32_t remain = n - pos;
        const int32_t run = run_length(in + pos, remain < kMaxRun ? remain : kMaxRun);
        Match copy;
        if (run < kMinRun && remain >= kMinCopy)
            copy = finder.find_and_record(pos, remain < kMaxCopy ? remain : kMaxCopy);
        const bool literal = run < kMinRun && copy.length == 0;

        const bool last = pos == n - 1;
        if ((!literal && pending > 0) || pending == kMaxLiteral || last) {
            if (last) {
                // The last byte joins the pending literals, in a token of its
                // own when they already fill one.
                if (pending == kMaxLiteral) {
                    out.put_literals(in + pos - pending, pending);
                    out.put_literals(in + pos, 1);
                } else {
                    out.put_literals(in + pos - pending, pending + 1);
                }
                break;
            }
            out.put_literals(in + pos - pending, pending);
            pending = 0;
        }

        if (run >= kMinRun) {
            out.put_run(in[pos], run);
            pos += run;
        } else if (copy.length) {
            out.put_copy(copy.length, copy.distance);
            if (current.thorough && pos + copy.length <= n - kUnrecordedTail)
                finder.record_run(pos + 1, pos + copy.length, prefetch_ahead);
            pos += copy.length;
        } else {
            ++pending;
            ++pos;
        }
    }
    result = out.finish();
    return true;
}

}  // namespace encoder_internal

namespace {

bool pack(const uint8_t* in, int32_t n, const CompressionProgress& progress, String& result) {
    return encoder_internal::pack(in, n, settings, encoder_internal::split_thresholds_for(settings), progress,
                                  result);
}

}  // namespace

void set_compression_level(double level) {
    if (!(level >= 0.0)) level = 0.0;  // also NaN
    if (level > 1.0) level = 1.0;
    // Level 0.1 gives 20,000 + 1,000 = 21,000, the initial window; 0.025 gives 6,000 and is below
    // the thorough threshold.
    settings.window = static_cast<int32_t>(level * kLevelScale) + kLevelBase;
    settings.thorough = level >= kThoroughLevel;
}

CompressionSettings compression_settings() { return settings; }

double compression_level_for_style(int style) {
    return style >= 0 && style < kStyleCount ? kStyles[style].level : -1.0;
}

const char* compression_style_name(int style) {
    return style >= 0 && style < kStyleCount ? kStyles[style].name : "";
}

EffectiveWindow effective_window(int32_t input_length, const CompressionSettings& current) {
    const int32_t window = input_length < current.window ? input_length : current.window;
    // The window setting is at most 201,000, so the product, at most 804,000, fits.
    return {window, window * kEntriesPerKey};
}

bool compress_buffer(char** data, int32_t* length, const CompressionProgress& progress) {
    if (!data || !*data || !length || *length < kMinInput) return false;
    if (progress && progress(kStartProgress)) return false;
    String packed;
    if (!pack(reinterpret_cast<const uint8_t*>(*data), *length, progress, packed)) return false;
    *length = packed.length();
    *data = packed.release();
    // Packing is already done, so a cancel returned here is ignored.
    if (progress) progress(1.0);
    return true;
}

bool compress_string(String& text, const CompressionProgress& progress) {
    if (text.length() < kMinInput) return false;
    if (progress && progress(kStartProgress)) return false;
    String packed;
    if (!pack(text.bytes(), text.length(), progress, packed)) return false;
    text = std::move(packed);
    if (progress) progress(1.0);
    return true;
}

}  // namespace crw
