// The encoder against the plain reference encoder, byte for byte, and round
// trips through the decoder with the stream validator, at every style.
#include <gtest/gtest.h>

#include <vector>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/encoder_pack.h"
#include "codec/encoder_stream_check.h"
#include "core/memory.h"
#include "encoder_reference.h"
#include "encoder_samples.h"

namespace {
using encoder_samples::Bytes;

Bytes pack(const Bytes& input) {
    char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(input.data()));
    int32_t length = static_cast<int32_t>(input.size());
    if (!crw::compress_buffer(&data, &length)) return {};
    Bytes out(data, data + length);
    crw::checked_free(data);
    return out;
}

Bytes unpack(const Bytes& stream) {
    char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(stream.data()));
    int32_t length = static_cast<int32_t>(stream.size());
    if (!crw::decompress_buffer(&data, &length)) return {};
    Bytes out(data, data + length);
    crw::checked_free(data);
    return out;
}

// Every style's level, and two levels between them.
const double kLevels[] = {0.025, 0.05, 0.1, 0.33, 1.0, 0.0, 0.0123};

void expect_matches_reference_and_round_trips(const encoder_samples::Sample& sample) {
    for (double level : kLevels) {
        crw::set_compression_level(level);
        const Bytes packed = pack(sample.bytes);
        ASSERT_FALSE(packed.empty()) << sample.name << " level " << level;
        const Bytes expected = encoder_reference::compress(sample.bytes, crw::compression_settings());
        ASSERT_EQ(packed.size(), expected.size()) << sample.name << " level " << level;
        EXPECT_TRUE(packed == expected) << sample.name << " level " << level;

        const crw::StreamCheck check = crw::check_packed_stream(packed.data(), static_cast<int64_t>(packed.size()));
        EXPECT_TRUE(check.ok()) << sample.name << " level " << level << ": "
                                << crw::stream_fault_text(check.fault) << " at " << check.offset;
        EXPECT_TRUE(unpack(packed) == sample.bytes) << sample.name << " level " << level;
    }
    crw::set_compression_level(0.1);
}

TEST(EncoderEquivalence, VariedInputsAtEveryStyle) {
    for (const auto& sample : encoder_samples::varied_samples()) expect_matches_reference_and_round_trips(sample);
}

// The finder splits busy records into sub-records only from many positions
// on; with small thresholds every sample goes through the splits, the
// splits of splits and their cuts, which must not change a single byte.
TEST(EncoderEquivalence, SmallSplitThresholdsChangeNothing) {
    const crw::encoder_internal::SplitThresholds thresholds[] = {{3, 3}, {16, 5}, {128, 64}};
    const double levels[] = {0.025, 0.1, 1.0};
    for (const auto& sample : encoder_samples::varied_samples()) {
        for (const auto& t : thresholds) {
            for (double level : levels) {
                crw::set_compression_level(level);
                const crw::CompressionSettings settings = crw::compression_settings();
                crw::String packed;
                ASSERT_TRUE(crw::encoder_internal::pack(sample.bytes.data(), static_cast<int32_t>(sample.bytes.size()),
                                                        settings, t, {}, packed) ||
                            sample.bytes.size() < 5);
                if (sample.bytes.size() < 5) continue;
                const Bytes ours(packed.bytes(), packed.bytes() + packed.length());
                const Bytes expected = encoder_reference::compress(sample.bytes, settings);
                EXPECT_TRUE(ours == expected) << sample.name << " level " << level << " split from " << t.split_from
                                              << ", again from " << t.deep_split_from;
            }
        }
    }
    crw::set_compression_level(0.1);
}

// Copies more than 16,777,219 bytes back are impossible: positions that far
// leave their records (and, for the block of shared prefixes, the sub-records
// split level after level). Runs keep the reference fast on these 17 MB
// inputs.
TEST(EncoderEquivalence, PositionsBeyondTheLongestDistanceLeave) {
    const encoder_samples::Sample blocks[] = {
        {"text", encoder_samples::text_like(3000, 42)},
        {"shared prefixes", encoder_samples::shared_prefixes(60000, 43)},
    };
    for (const auto& [name, block] : blocks) {
        Bytes input = block;
        input.insert(input.end(), 8000000, 0);
        input.insert(input.end(), block.begin(), block.end());
        input.insert(input.end(), 8790000, 0);
        input.insert(input.end(), block.begin(), block.end());
        input.insert(input.end(), 200, 7);
        input.insert(input.end(), block.begin(), block.end());
        expect_matches_reference_and_round_trips({"17 MB with far repeats of " + name, input});
    }
}

}  // namespace
