// Checks that a packed stream obeys every rule of the format, which the
// decoder itself does not insist on: each token with its operands lies inside
// the stream, each copy takes its source wholly from the output produced so
// far without overlapping its own output, and the unpacked length in the
// header equals what the tokens produce. The encoder's tests, the fuzz
// targets and the codec tool's verify command use it.
#pragma once
#include <cstdint>

namespace crw {

enum class StreamFault {
    None,
    NotPacked,         // 4 bytes or fewer, or no magic
    CutHeader,         // magic but no complete header
    CutToken,          // a token's operands run past the end of the stream
    CopyBeforeStart,   // a copy's source begins before the output's start
    CopyOverlaps,      // a copy's source reaches into its own output
    LengthMismatch,    // the header's unpacked length differs from the tokens'
};

struct StreamCheck {
    StreamFault fault = StreamFault::None;
    int64_t offset = 0;    // stream offset of the faulty token (or of the header)
    int64_t produced = 0;  // bytes the tokens produce (up to the fault)
    int64_t declared = 0;  // unpacked length in the header
    bool ok() const { return fault == StreamFault::None; }
};

StreamCheck check_packed_stream(const uint8_t* stream, int64_t length);

// A short English description of a fault, for messages.
const char* stream_fault_text(StreamFault fault);

}  // namespace crw
