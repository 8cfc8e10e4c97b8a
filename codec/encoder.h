// The packed stream encoder: a greedy single-pass coder that chooses, at each
// input position, a run, a copy of the longest earlier match or a literal.
//
// How much the match finder remembers is a process-wide setting, changed by
// set_compression_level and read by every later call (unguarded: the builder
// packs on one thread and sets the level right before the call that uses it).
#pragma once
#include <cstdint>
#include <functional>

#include "core/string.h"

namespace crw {

// Receives the fraction done (0..1); returns true to cancel the packing.
using CompressionProgress = std::function<bool(double fraction)>;

struct CompressionSettings {
    int32_t window;  // largest number of distinct keys the match finder plans for
    bool thorough;   // also record the positions inside each copy
};

constexpr CompressionSettings kInitialCompressionSettings = {21000, true};

// Clamps `level` to 0..1; the window becomes level * 200,000 (truncated) +
// 1,000 and thorough becomes level >= 0.05. Stays in force for later calls.
void set_compression_level(double level);
CompressionSettings compression_settings();

// The compression styles of a product (0-5). Style 0 and anything outside
// 1-5 store the data unpacked: no level, the result is negative.
constexpr int kDefaultCompressionStyle = 3;
double compression_level_for_style(int style);
const char* compression_style_name(int style);  // "" outside 0-5

// The match finder's bounds for one call on `input_length` bytes: the window
// is the smaller of the input length and the window setting, and at most four
// positions per planned key are kept.
struct EffectiveWindow {
    int32_t window;
    int32_t entry_limit;
};
EffectiveWindow effective_window(int32_t input_length, const CompressionSettings& settings);

// Packs `*length` bytes at `*data`. On success `*data` receives a new buffer
// (free it with checked_free) holding the packed stream and `*length` its
// length, and the result is true; the input buffer stays the caller's. Null
// arguments, fewer than 5 bytes, a failed first reservation of the output
// (length + 200 bytes) or cancellation by `progress` give false with nothing
// changed. Later allocations that fail end the program (out of memory).
bool compress_buffer(char** data, int32_t* length, const CompressionProgress& progress = {});

// The same on a String: on success it holds the packed stream.
bool compress_string(String& text, const CompressionProgress& progress = {});

}  // namespace crw
