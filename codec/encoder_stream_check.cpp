/*
 * Walks the tokens of a packed stream once without unpacking them: a running count of produced
 * bytes is enough to judge each copy's reach. Operands are read through a cursor whose overrun
 * mark stays set, so one test after each token covers all its reads. The first fault ends the
 * walk.
 */
#include "codec/encoder_stream_check.h"

#include "codec/decoder.h"
#include "codec/packed_stream.h"
#include "core/byte_cursor.h"

namespace crw {

using namespace packed;

StreamCheck check_packed_stream(const uint8_t* stream, int64_t length) {
    StreamCheck check;
    if (!is_packed_stream(stream, length)) {
        check.fault = StreamFault::NotPacked;
        return check;
    }
    ByteCursor in(stream, length);
    in.read_u32();  // the magic
    // A negative length is not refused here; if no token fails first it ends as LengthMismatch,
    // because the produced count starts at zero and never falls.
    check.declared = in.read_i32();
    if (!in.ok()) {
        check.fault = StreamFault::CutHeader;
        return check;
    }
    while (!in.at_end()) {
        check.offset = in.position();
        const uint8_t control = in.read_u8();
        const uint32_t v = control & kValueMask;
        int64_t produced = 0;
        switch (control & kKindMask) {
            case kKindRun:
                in.read_u8();
                produced = v + kRunBias;
                break;
            case kKindShortLiteral:
                in.skip(v);
                produced = v;
                break;
            case kKindLongLiteral:
                produced = in.read_u8() * static_cast<int64_t>(kLongLiteralUnit) + v;
                in.skip(produced);
                break;
            default: {
                const uint32_t length_code = control & kCopyLengthMask;
                // Control 0xE2 has length code 2 and the wide flag: 5 bytes, and with d = 1, e = 1
                // the distance is 1 + 65536 + 4 = 65541.
                const uint32_t length_field = length_code == 0 ? in.read_u16() : length_code;
                int64_t distance = in.read_u16();
                if (control & kCopyWide) distance += static_cast<int64_t>(in.read_u8()) << 16;
                distance += kDistanceBias;
                produced = static_cast<int64_t>(length_field) + kCopyBias;
                // Operands that were cut read as zero and would give a false distance, so both
                // copy tests wait for ok() and leave that case to CutToken.
                if (in.ok() && distance > check.produced) {
                    check.fault = StreamFault::CopyBeforeStart;
                    return check;
                }
                // Equality passes: the source then ends exactly where the copy's output begins.
                if (in.ok() && distance < produced) {
                    check.fault = StreamFault::CopyOverlaps;
                    return check;
                }
                break;
            }
        }
        if (!in.ok()) {
            check.fault = StreamFault::CutToken;
            return check;
        }
        // Added only after the token passes, so a fault reports the count before it.
        check.produced += produced;
    }
    check.offset = 0;
    if (check.produced != check.declared) check.fault = StreamFault::LengthMismatch;
    return check;
}

const char* stream_fault_text(StreamFault fault) {
    switch (fault) {
        case StreamFault::None: return "valid";
        case StreamFault::NotPacked: return "not a packed stream (no magic)";
        case StreamFault::CutHeader: return "stream cut inside its header";
        case StreamFault::CutToken: return "token cut short by the end of the stream";
        case StreamFault::CopyBeforeStart: return "copy from before the start of the output";
        case StreamFault::CopyOverlaps: return "copy overlaps its own output";
        case StreamFault::LengthMismatch: return "unpacked length differs from the header";
    }
    // Reached only by a value outside the enumerators.
    return "unknown fault";
}

}  // namespace crw
