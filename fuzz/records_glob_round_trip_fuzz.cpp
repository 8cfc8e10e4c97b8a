// GlobFile writer and reader: the input is read as a script of values and
// sections; the script is written into slot 0 of a new file through the
// settings interface and replayed in reading mode, which must give back
// every value bit for bit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_cursor.h"
#include "core/fatal.h"
#include "records/glob_file.h"
#include "records_fuzz_file.h"

namespace {

// One entry of the script. `kind` selects the payload field that replay() uses; Open and Close use
// none.
struct Step {
    enum Kind { Int, Text, Real, Flag, Open, Close };
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    int32_t integer = 0;
    double real = 0;
    bool flag = false;
    crw::String text;
};

std::vector<Step> script_from(const uint8_t* data, size_t size) {
    crw::ByteCursor in(data, static_cast<int64_t>(size));
    std::vector<Step> steps;
    int depth = 0;
    while (!in.at_end() && steps.size() < 400) {
        // Taking the remainder turns any byte into a valid kind, for example 13 into 1, Text.
        Step step(static_cast<Step::Kind>(in.read_u8() % 6));
        switch (step.kind) {
        case Step::Int: step.integer = in.read_i32(); break;
        case Step::Text: {
            // Occasionally long enough for the 0xFFFF length escape.
            const uint8_t n = in.read_u8();
            const int64_t length = n == 255 ? 70000 : n;
            // Input that ends early is padded with 'p', so a short input can still reach the long
            // case: with 10 bytes left and a length of 70000, 10 are read and 69990 are appended.
            const int64_t take = length < in.remaining() ? length : in.remaining();
            step.text = in.read_bytes(take);
            if (length > take) step.text.append(crw::String(std::string(length - take, 'p').c_str()));
            break;
        }
        case Step::Real: {
            const uint64_t bits = in.read_u32() | static_cast<uint64_t>(in.read_u32()) << 32;
            // Raw bits let the script hold NaNs, infinities and negative zero.
            std::memcpy(&step.real, &bits, sizeof bits);
            break;
        }
        case Step::Flag: step.flag = in.read_u8() & 1; break;
        case Step::Open:
            // `continue` goes on with the while loop, so the step is dropped before push_back and
            // nesting stays at 8 or less.
            if (depth >= 8) continue;
            ++depth;
            break;
        case Step::Close:
            // A Close with nothing open is dropped too; with the closes added after the loop, each
            // script comes out balanced.
            if (depth == 0) continue;
            --depth;
            break;
        }
        steps.push_back(std::move(step));
    }
    while (depth-- > 0) steps.push_back(Step(Step::Close));
    return steps;
}

// Writes (writing mode) or checks (reading mode) the script; field names
// are unique by position.
void replay(crw::GlobFile& glob, const std::vector<Step>& steps) {
    const bool reading = glob.is_reading();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const crw::String name = crw::String::format("f%zu", i);
        switch (step.kind) {
        case Step::Int: {
            // Reading starts from a value that differs from the expected one, so a value() that
            // reports success without filling `v` is caught.
            int32_t v = reading ? ~step.integer : step.integer;
            if (!glob.value(name, v) || v != step.integer) std::abort();
            break;
        }
        case Step::Text: {
            crw::String v = reading ? crw::String("?") : step.text;
            if (!glob.value(name, v) || v != step.text) std::abort();
            break;
        }
        case Step::Real: {
            double v = reading ? 0 : step.real;
            // Bytes are compared because a NaN is unequal to itself and 0.0 equals -0.0.
            if (!glob.value(name, v) || std::memcmp(&v, &step.real, sizeof v) != 0) std::abort();
            break;
        }
        case Step::Flag: {
            bool v = reading ? !step.flag : step.flag;
            if (!glob.value(name, v) || v != step.flag) std::abort();
            break;
        }
        case Step::Open:
            if (!glob.begin_section(name)) std::abort();
            break;
        case Step::Close: glob.end_section(); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Nothing here catches the exception, so a fatal error in either pass fails the target.
    crw::set_fatal_mode(crw::FatalMode::Throw);
    const std::vector<Step> steps = script_from(data, size);
    const crw::String path(records_fuzz::scratch_path().c_str());
    {
        // The writer lives in its own block so that it is destroyed before the same path is opened
        // for reading.
        crw::GlobFile glob;
        if (!glob.create(path)) return 0;
        glob.write_slot(0);
        replay(glob, steps);
        glob.commit_slot();
    }
    crw::GlobFile glob;
    if (glob.open(path) != crw::kGlobOpened || !glob.read_slot(0)) std::abort();
    replay(glob, steps);
    return 0;
}
