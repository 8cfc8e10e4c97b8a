#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/encoder_stream_check.h"
#include "codec/stream_decoder.h"
#include "tests/support/packed_stream_bytes.h"
#include "core/memory.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Everything the stream decoder hands out, taking pieces of at most `want`
// bytes; nothing when it reports damage.
// `history` bounds the bytes kept for copies.
std::optional<std::string> decode_in_pieces(const Bytes& stream, int64_t want,
                                            int64_t history = crw::StreamDecoder::kWholeHistory) {
    crw::StreamDecoder decoder(stream.data(), static_cast<int64_t>(stream.size()), history);
    std::string out;
    for (;;) {
        if (!decoder.fill(want)) return std::nullopt;
        if (decoder.available() == 0) break;
        const int64_t take = decoder.available() < want ? decoder.available() : want;
        out.append(reinterpret_cast<const char*>(decoder.data()), static_cast<size_t>(take));
        decoder.consume(take);
    }
    if (!decoder.finished()) return std::nullopt;
    return out;
}

// The whole-buffer decoder's output, or nothing when it refuses.
std::optional<std::string> decode_whole(const Bytes& stream) {
    // The call takes its input through the same pointer and length that it replaces with the
    // output on success. The cast only satisfies that signature: the vector still owns the input,
    // and only the replacement buffer is freed below. The length is 32-bit, so streams must stay
    // under 2 GiB.
    char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(stream.data()));
    int32_t length = static_cast<int32_t>(stream.size());
    if (!crw::decompress_buffer(&data, &length)) return std::nullopt;
    std::string out(data ? data : "", static_cast<size_t>(length));
    crw::checked_free(data);
    return out;
}

// Everything the stream decoder hands out to a reader that asks for pieces
// of any size and takes only part of what is available each time, so that
// unread bytes are carried over whenever the buffer starts a new segment;
// every fill must make min(want, what is left) bytes available.
std::optional<std::string> decode_taking_parts(const Bytes& stream, int64_t history, std::mt19937& rng) {
    crw::StreamDecoder decoder(stream.data(), static_cast<int64_t>(stream.size()), history);
    std::string out;
    for (;;) {
        const int64_t want = 1 + static_cast<int64_t>(rng() % crw::StreamDecoder::kMaxWant);
        if (!decoder.fill(want)) return std::nullopt;
        const int64_t left = decoder.declared_length() - decoder.position();
        EXPECT_GE(decoder.available(), want < left ? want : left);
        if (decoder.available() == 0) break;
        const int64_t take = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(decoder.available()));
        out.append(reinterpret_cast<const char*>(decoder.data()), static_cast<size_t>(take));
        decoder.consume(take);
    }
    if (!decoder.finished()) return std::nullopt;
    return out;
}

Bytes header(uint32_t unpacked) { return crw::testing::packed_header(unpacked); }

// The declared size is not checked against the tokens, which lets the table below build headers
// that promise too much or too little.
Bytes stream(uint32_t unpacked, std::initializer_list<uint8_t> tokens) {
    Bytes s = header(unpacked);
    for (uint8_t token : tokens) s.push_back(token);
    return s;
}

// The decoder accepts exactly what the validator accepts, and then gives the
// whole-buffer decoder's bytes, whatever the size of the pieces taken.
void expect_agreement(const Bytes& s, const std::string& what) {
    const bool valid = crw::check_packed_stream(s.data(), static_cast<int64_t>(s.size())).ok();
    // The validation pass that decodes nothing draws the same line.
    EXPECT_EQ(crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size())).sound, valid) << what;
    const std::optional<std::string> whole = decode_whole(s);
    for (int64_t want : {int64_t{1}, int64_t{5}, int64_t{4096}, crw::StreamDecoder::kMaxWant}) {
        const std::optional<std::string> pieces = decode_in_pieces(s, want);
        EXPECT_EQ(pieces.has_value(), valid) << what << " want " << want;
        if (pieces && whole) {
            EXPECT_TRUE(*pieces == *whole) << what << " want " << want;
        }
    }
}

TEST(StreamDecoder, AcceptsExactlyTheValidStreamsAndDecodesThemAsTheWholeDecoder) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Token bytes as used here: 0x40 plus n is a literal of n bytes, a byte below 0x40 is a run of
    // that value plus 3, and 0xC0 plus n copies n + 3 bytes from a distance of the next two bytes
    // plus 4. So "abcd four times and X" declares 8 + 4 + 4 + 1 = 17, and "literal and run"
    // declares 4 + (0x17 + 3) = 30. 0xC1, 1, 0 asks for distance 5 when only 4 bytes exist.
    const Case cases[] = {
        {"header only", header(0)},
        {"abcd four times and X",
         stream(17, {0x48, 'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 0xC1, 0, 0, 0xC1, 0, 0, 0x41, 'X'})},
        {"literal and run", stream(30, {0x44, 'a', 'a', 'a', 'a', 0x17, 'a'})},
        {"empty literals", stream(0, {0x40, 0x80, 0x00})},
        {"copy longer than its distance", stream(5, {0x44, 'a', 'b', 'c', 'd', 0xC2, 0, 0})},
        {"copy before the start", stream(8, {0x44, 'a', 'b', 'c', 'd', 0xC1, 1, 0})},
        {"header declares more", stream(9, {0x44, 'a', 'b', 'c', 'd', 0x42, 'e', 'f'})},
        {"header declares less", stream(5, {0x44, 'a', 'b', 'c', 'd', 0x42, 'e', 'f'})},
        {"negative length", stream(0xFFFFFFFF, {})},
        {"cut literal", stream(4, {0x44, 'a', 'b'})},
        {"cut run", stream(3, {0x00})},
        {"cut long literal", stream(64, {0x80})},
        {"cut escaped copy", stream(9, {0x44, 'a', 'b', 'c', 'd', 0xE0, 2, 0, 0})},
        {"wrong magic", {0xA1, 0x2B, 0xC7, 0x9F, 1, 0, 0, 0, 0x41, 'x'}},
        {"short of a header", {0xA1, 0x2B, 0xC7, 0x9E, 1, 0}},
        {"four bytes", {0xA1, 0x2B, 0xC7, 0x9E}},
    };
    for (const Case& c : cases) expect_agreement(c.bytes, c.what);
}

TEST(StreamDecoder, AgreesOnTheDecoderFuzzCorpus) {
    DIR* dir = opendir(CRW_DECOMPRESS_CORPUS);
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string path = std::string(CRW_DECOMPRESS_CORPUS) + "/" + entry->d_name;
        std::ifstream in(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expect_agreement(bytes, path);
        ++files;
    }
    closedir(dir);
    // An empty corpus folder would otherwise pass without having compared anything.
    EXPECT_GT(files, 0);
}

// Every token layout placed at every distance from the stream's end: the
// validation pass reads tokens far from the end without checking it and
// the last ones with every check, so each layout must be judged the same
// on both sides of that line, cut anywhere, and with any byte changed.
TEST(StreamDecoder, EveryTokenLayoutNearTheEndIsJudgedAsTheStreamCheckJudgesIt) {
    struct Token {
        const char* what;
        Bytes bytes;
        uint32_t produces;
        uint32_t distance;  // 0 for a token that copies nothing
    };
    const Token tokens[] = {
        {"run", {0x05, 'z'}, 8, 0},
        {"short literal", {0x43, 'p', 'q', 'r'}, 3, 0},
        {"copy", {0xC5, 0x10, 0x00}, 8, 20},
        {"wide copy", {0xE2, 0x23, 0x01, 0x01}, 5, 65536 + 0x123 + 4},
        {"escaped copy", {0xC0, 100, 0, 200, 0}, 103, 204},
        {"escaped wide copy", {0xE0, 40, 0, 0x05, 0x00, 0x01}, 43, 65536 + 5 + 4},
        {"long literal of one byte", {0x81, 0x00, 'x'}, 1, 0},
        {"shortest copy", {0xC1, 0x00, 0x00}, 4, 4},
        {"shortest run", {0x00, 'r'}, 3, 0},
    };
    // Enough output before them for the wide copies: long literals.
    std::mt19937 rng(5);
    Bytes body;
    uint32_t before = 0;
    for (int i = 0; i < 5; ++i) {
        body.push_back(0x80 | 63);
        body.push_back(255);
        for (int j = 0; j < 16383; ++j) body.push_back(static_cast<uint8_t>(rng()));
        before += 16383;
    }
    auto with_header = [](uint32_t declared, const Bytes& tokens_part) {
        const Bytes head = header(declared);
        Bytes s(head.size() + tokens_part.size());
        std::copy(head.begin(), head.end(), s.begin());
        std::copy(tokens_part.begin(), tokens_part.end(), s.begin() + static_cast<std::ptrdiff_t>(head.size()));
        return s;
    };

    uint32_t produced = before, farthest = 0;
    for (const Token& token : tokens) {
        // Cut inside the token: never sound, whatever the header declares.
        for (size_t cut = 1; cut < token.bytes.size(); ++cut) {
            Bytes cut_body = body;
            cut_body.insert(cut_body.end(), token.bytes.begin(), token.bytes.begin() + cut);
            for (uint32_t declared : {produced, produced + token.produces}) {
                const Bytes s = with_header(declared, cut_body);
                EXPECT_FALSE(crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size())).sound)
                    << token.what << " cut after " << cut;
                expect_agreement(s, std::string(token.what) + " cut");
            }
        }
        body.insert(body.end(), token.bytes.begin(), token.bytes.end());
        produced += token.produces;
        if (token.distance > farthest) farthest = token.distance;
        // Whole: sound, with the farthest copy so far.
        const Bytes s = with_header(produced, body);
        const crw::StreamValidation validation = crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
        EXPECT_TRUE(validation.sound) << token.what;
        EXPECT_EQ(validation.farthest_distance, farthest) << token.what;
        expect_agreement(s, std::string(token.what) + " whole");
    }

    // Any byte of the last tokens changed, including the long literal
    // before them: each control byte kind and the neighbours of the value.
    const Bytes whole = with_header(produced, body);
    const size_t tail = whole.size() - 64;
    for (size_t at = tail - 2; at < whole.size(); ++at) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x3F}, uint8_t{0x40}, uint8_t{0x7F}, uint8_t{0x80},
                              uint8_t{0xBF}, uint8_t{0xC0}, uint8_t{0xE0}, uint8_t{0xFF},
                              static_cast<uint8_t>(whole[at] ^ 1), static_cast<uint8_t>(whole[at] + 1)}) {
            Bytes changed = whole;
            changed[at] = value;
            expect_agreement(changed, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
}

// A stream of `size` output bytes: random literals first, then escaped copies
// reaching back as far as the format allows (and the output so far), with
// runs and short literals between them.
// `farthest`, when given, receives the longest copy distance written.
Bytes far_copy_stream(uint32_t size, std::mt19937& rng, uint32_t* farthest = nullptr) {
    Bytes s = header(size);
    uint32_t produced = 0;
    auto literal = [&](uint32_t count) {
        crw::testing::append_long_literal(s, count, rng);
        produced += count;
    };
    while (produced < (1u << 20)) literal(16383);
    while (produced < size) {
        const uint32_t left = size - produced;
        if (left < 70) {
            literal(left);
            continue;
        }
        switch (rng() % 4) {
            case 0: {  // a run
                s.push_back(static_cast<uint8_t>(rng() % 64));
                s.push_back(static_cast<uint8_t>(rng()));
                produced += s[s.size() - 2] + 3;
                break;
            }
            case 1:
                literal(1 + rng() % (left < 300 ? left : 300));
                break;
            default: {  // an escaped, wide copy
                const uint32_t most = produced < 0xFFFFFF + 4u ? produced : 0xFFFFFF + 4u;
                const uint32_t distance = most - rng() % (most / 2);
                uint32_t count = 4 + rng() % 65534;
                if (count > distance) count = distance;
                if (count > left - 3) count = left - 3;
                if (farthest && distance > *farthest) *farthest = distance;
                const uint32_t d = distance - 4, l = count - 3;
                for (uint8_t b : {uint8_t{0xE0}, uint8_t(l), uint8_t(l >> 8), uint8_t(d), uint8_t(d >> 8),
                                  uint8_t(d >> 16)})
                    s.push_back(b);
                produced += count;
            }
        }
    }
    return s;
}

TEST(StreamDecoder, FarCopiesSurviveTheBufferSlidingAndARestart) {
    std::mt19937 rng(7);
    uint32_t farthest = 0;
    const Bytes s = far_copy_stream(26u << 20, rng, &farthest);
    ASSERT_TRUE(crw::check_packed_stream(s.data(), static_cast<int64_t>(s.size())).ok());
    const crw::StreamValidation validation =
        crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    EXPECT_TRUE(validation.sound);
    EXPECT_EQ(validation.declared, int64_t{26} << 20);
    EXPECT_EQ(validation.farthest_distance, farthest);
    const std::optional<std::string> whole = decode_whole(s);
    ASSERT_TRUE(whole.has_value());
    for (int64_t want : {int64_t{1} << 20, crw::StreamDecoder::kMaxWant}) {
        const std::optional<std::string> pieces = decode_in_pieces(s, want);
        ASSERT_TRUE(pieces.has_value());
        EXPECT_TRUE(*pieces == *whole);
        // Keeping only the history the farthest copy needs: the same bytes.
        const std::optional<std::string> bounded = decode_in_pieces(s, want, farthest);
        ASSERT_TRUE(bounded.has_value());
        EXPECT_TRUE(*bounded == *whole);
    }
    const std::optional<std::string> parts = decode_taking_parts(s, farthest, rng);
    ASSERT_TRUE(parts.has_value());
    EXPECT_TRUE(*parts == *whole);

    // Half way, then again from the start with the same buffer.
    crw::StreamDecoder decoder(s.data(), static_cast<int64_t>(s.size()));
    while (decoder.position() < (13 << 20)) {
        ASSERT_TRUE(decoder.fill(crw::StreamDecoder::kMaxWant));
        decoder.consume(decoder.available());
    }
    decoder.restart();
    std::string again;
    while (decoder.fill(crw::StreamDecoder::kMaxWant) && decoder.available() > 0) {
        again.append(reinterpret_cast<const char*>(decoder.data()), static_cast<size_t>(decoder.available()));
        decoder.consume(decoder.available());
    }
    EXPECT_TRUE(decoder.finished());
    EXPECT_TRUE(again == *whole);
}

TEST(StreamDecoder, CopiesAtTheHistoryBoundReadAcrossTheBuffersSegments) {
    // Long copies from exactly the kept history back, one after another, so
    // that their sources cover the output without a gap and some source
    // runs across the place where the buffer's segments meet, decoded for a
    // reader that leaves bytes unread.
    std::mt19937 rng(17);
    constexpr uint32_t kDistance = (3u << 20) + 12345;
    constexpr uint32_t kSize = 30u << 20;
    Bytes s = header(kSize);
    uint32_t produced = 0;
    while (produced < kDistance) {
        const uint32_t count = kDistance - produced < 16383 ? kDistance - produced : 16383;
        crw::testing::append_long_literal(s, count, rng);
        produced += count;
    }
    while (produced < kSize) {
        const uint32_t left = kSize - produced;
        if (left < 200 || rng() % 8 == 0) {
            const uint32_t count = 1 + rng() % (left < 63 ? left : 63);
            s.push_back(static_cast<uint8_t>(0x40 | count));
            for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<uint8_t>(rng()));
            produced += count;
            continue;
        }
        uint32_t count = 4 + rng() % 65535;
        if (count > left - 100) count = left - 100;
        const uint32_t d = kDistance - 4, l = count - 3;
        for (uint8_t b : {uint8_t{0xE0}, uint8_t(l), uint8_t(l >> 8), uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16)})
            s.push_back(b);
        produced += count;
    }
    const crw::StreamValidation validation = crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    ASSERT_TRUE(validation.sound);
    ASSERT_EQ(validation.farthest_distance, kDistance);
    const std::optional<std::string> whole = decode_whole(s);
    ASSERT_TRUE(whole.has_value());
    for (int round = 0; round < 3; ++round) {
        const std::optional<std::string> parts = decode_taking_parts(s, kDistance, rng);
        ASSERT_TRUE(parts.has_value()) << "round " << round;
        EXPECT_TRUE(*parts == *whole) << "round " << round;
    }
    const std::optional<std::string> pieces = decode_in_pieces(s, crw::StreamDecoder::kMaxWant, kDistance);
    ASSERT_TRUE(pieces.has_value());
    EXPECT_TRUE(*pieces == *whole);
}

TEST(StreamDecoder, ACopyBeyondTheKeptHistoryIsDamageNotAStrayRead) {
    // Copies up to 9 MB back, decoded with a history bound far below that
    // (a caller whose bound is wrong): the decode fails where such a copy
    // meets bytes no longer kept, and every byte handed out before is right.
    std::mt19937 rng(13);
    uint32_t farthest = 0;
    const Bytes s = far_copy_stream(9u << 20, rng, &farthest);
    ASSERT_GT(farthest, 1u << 20);
    const std::optional<std::string> whole = decode_whole(s);
    ASSERT_TRUE(whole.has_value());
    crw::StreamDecoder decoder(s.data(), static_cast<int64_t>(s.size()), 4096);
    std::string out;
    bool failed = false;
    while (!failed) {
        failed = !decoder.fill(crw::StreamDecoder::kMaxWant);
        if (!failed && decoder.available() == 0) break;
        out.append(reinterpret_cast<const char*>(decoder.data()), static_cast<size_t>(decoder.available()));
        decoder.consume(decoder.available());
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(decoder.finished());
    EXPECT_LT(out.size(), whole->size());
    EXPECT_TRUE(whole->compare(0, out.size(), out) == 0);
}

TEST(StreamDecoder, DamageLateInALongStreamFailsTheFillThatReachesIt) {
    std::mt19937 rng(11);
    Bytes s = far_copy_stream(9u << 20, rng);
    // The generator always ends with a literal, which takes at least 3 bytes: control, high count
    // and one data byte. Dropping 2 therefore leaves its control byte behind, so the stream breaks
    // inside a token and not between two.
    s.resize(s.size() - 2);  // the last token is cut
    crw::StreamDecoder decoder(s.data(), static_cast<int64_t>(s.size()));
    int64_t handed_out = 0;
    bool failed = false;
    while (!failed) {
        failed = !decoder.fill(crw::StreamDecoder::kMaxWant);
        // Leaves the loop if the decoder wrongly reports a normal end, so the test fails below
        // instead of spinning.
        if (!failed && decoder.available() == 0) break;
        handed_out += decoder.available();
        decoder.consume(decoder.available());
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(decoder.finished());
    EXPECT_FALSE(decoder.fill(1));  // stays failed
    // Output from before the damage may be handed out, but never the full declared size.
    EXPECT_LT(handed_out, int64_t{9} << 20);
}

TEST(StreamDecoder, DecodesTheEncodersOutputInPieces) {
    std::mt19937 rng(3);
    std::string text;
    const char* words[] = {"installer ", "archive ", "payload ", "stream ", "window ", "\r\n"};
    while (text.size() < (10u << 20)) {
        text += words[rng() % 6];
        if (rng() % 50 == 0) text += std::string(1 + rng() % 200, static_cast<char>(rng()));
    }
    crw::String packed(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(crw::compress_string(packed));
    const Bytes s(packed.bytes(), packed.bytes() + packed.length());
    // The copies reach back far less than the output's length, so a decoder
    // bounded by the farthest one slides its history many times.
    const crw::StreamValidation validation = crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    ASSERT_TRUE(validation.sound);
    ASSERT_LT(validation.farthest_distance + crw::StreamDecoder::kMaxWant, static_cast<int64_t>(text.size()));
    for (int64_t want : {int64_t{333}, crw::StreamDecoder::kMaxWant}) {
        const std::optional<std::string> pieces = decode_in_pieces(s, want);
        ASSERT_TRUE(pieces.has_value());
        EXPECT_TRUE(*pieces == text);
        const std::optional<std::string> bounded = decode_in_pieces(s, want, validation.farthest_distance);
        ASSERT_TRUE(bounded.has_value());
        EXPECT_TRUE(*bounded == text);
    }
}

}  // namespace
