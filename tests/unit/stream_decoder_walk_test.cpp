// The validation walk on streams long enough to be walked in pieces side by
// side: it must draw the stream check's line wherever a fault lies, also
// where a piece begins in a stretch of long literals, and find the farthest
// copy; the piecewise decoder accepts the same streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/encoder_stream_check.h"
#include "codec/stream_decoder.h"
#include "tests/support/packed_stream_bytes.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes header(uint32_t unpacked) { return crw::testing::packed_header(unpacked); }

void set_declared(Bytes& s, uint32_t unpacked) {
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<uint8_t>(unpacked >> (8 * i));
}

// Tokens of every kind and layout, with stretches of long literals of random
// bytes between them, where a walk from a guessed offset does not fall into
// step with the tokens. `farthest` receives the longest copy distance and
// `starts` the offset of every token.
Bytes mixed_stream(uint32_t tokens_length, std::mt19937& rng, uint32_t& farthest, std::vector<size_t>& starts) {
    Bytes s = header(0);
    uint32_t produced = 0;
    farthest = 0;
    auto literal = [&](uint32_t count) {
        starts.push_back(s.size());
        if (count < 64 && rng() % 2) {
            s.push_back(static_cast<uint8_t>(0x40 | count));
        } else {
            s.push_back(static_cast<uint8_t>(0x80 | (count % 64)));
            s.push_back(static_cast<uint8_t>(count / 64));
        }
        for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<uint8_t>(rng()));
        produced += count;
    };
    auto copy = [&](uint32_t count, uint32_t distance) {
        const uint32_t l = count - 3, d = distance - 4;
        const bool escaped = count > 34 || rng() % 16 == 0;
        const bool wide = d > 0xFFFF;
        starts.push_back(s.size());
        s.push_back(static_cast<uint8_t>(0xC0 | (wide ? 0x20 : 0) | (escaped ? 0 : l)));
        if (escaped) {
            s.push_back(static_cast<uint8_t>(l));
            s.push_back(static_cast<uint8_t>(l >> 8));
        }
        s.push_back(static_cast<uint8_t>(d));
        s.push_back(static_cast<uint8_t>(d >> 8));
        if (wide) s.push_back(static_cast<uint8_t>(d >> 16));
        if (distance > farthest) farthest = distance;
        produced += count;
    };
    literal(60);
    while (s.size() < tokens_length) {
        const uint32_t pick = rng() % 1000;
        if (pick == 0) {
            // A stretch of long literals, up to 600 KB.
            for (uint32_t n = 1 + rng() % 36; n > 0; --n) literal(16383);
        } else if (pick < 300) {
            literal(rng() % 40);
        } else if (pick < 330) {
            starts.push_back(s.size());
            s.push_back(static_cast<uint8_t>(rng() % 64));
            s.push_back(static_cast<uint8_t>(rng()));
            produced += s[s.size() - 2] + 3;
        } else {
            // Mostly near, sometimes as far as the output allows.
            const uint32_t most = produced < 0xFFFFFF + 4u ? produced : 0xFFFFFF + 4u;
            uint32_t distance = rng() % 8 ? 4 + rng() % 4096 : 4 + rng() % (most - 3);
            if (distance > most) distance = most;
            uint32_t count = rng() % 8 ? 4 + rng() % 28 : 4 + rng() % 2000;
            if (count > distance) count = distance;
            copy(count, distance);
        }
    }
    set_declared(s, produced);
    return s;
}

// Whether the piecewise decoder hands out the whole declared output.
bool decodes(const Bytes& s) {
    crw::StreamDecoder decoder(s.data(), static_cast<int64_t>(s.size()));
    for (;;) {
        if (!decoder.fill(crw::StreamDecoder::kMaxWant)) return false;
        if (decoder.available() == 0) return decoder.finished();
        decoder.consume(decoder.available());
    }
}

void expect_judged_as_the_check(const Bytes& s, const std::string& what, std::optional<uint32_t> farthest = {}) {
    const crw::StreamCheck check = crw::check_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    const crw::StreamValidation validation = crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    EXPECT_EQ(validation.sound, check.ok()) << what << ": " << crw::stream_fault_text(check.fault) << " at "
                                            << check.offset;
    if (validation.sound && farthest) {
        EXPECT_EQ(validation.farthest_distance, *farthest) << what;
    }
}

TEST(StreamValidation, LongStreamsAreJudgedAsTheStreamCheckJudgesThemWhereverTheyAreChanged) {
    std::mt19937 rng(23);
    uint32_t farthest = 0;
    std::vector<size_t> starts;
    const Bytes whole = mixed_stream(6u << 20, rng, farthest, starts);
    ASSERT_TRUE(crw::check_packed_stream(whole.data(), static_cast<int64_t>(whole.size())).ok());
    ASSERT_GT(farthest, 1u << 20);
    expect_judged_as_the_check(whole, "whole", farthest);
    EXPECT_TRUE(decodes(whole));

    // One byte of a token changed: its kind, a length or a distance, in any
    // token; whatever the validation accepts decodes.
    int changes_that_break = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes changed = whole;
        const size_t at = starts[rng() % starts.size()] + (round % 3 ? 0 : rng() % 6);
        changed[at] = round % 2 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(changed[at] ^ (1u << (rng() % 8)));
        const bool sound = crw::validate_packed_stream(changed.data(), static_cast<int64_t>(changed.size())).sound;
        expect_judged_as_the_check(changed, "byte " + std::to_string(at) + " changed");
        if (sound) {
            EXPECT_TRUE(decodes(changed)) << "byte " << at;
        } else {
            ++changes_that_break;
        }
    }
    EXPECT_GT(changes_that_break, 100);

    // Cut anywhere, or one byte longer.
    for (int round = 0; round < 40; ++round) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(8 + rng() % (whole.size() - 8)));
        expect_judged_as_the_check(cut, "cut to " + std::to_string(cut.size()));
    }
    Bytes longer = whole;
    longer.push_back(0x40);
    expect_judged_as_the_check(longer, "an empty literal more");
    Bytes declared_more = whole;
    set_declared(declared_more, static_cast<uint32_t>(crw::check_packed_stream(whole.data(), static_cast<int64_t>(whole.size())).declared + 1));
    expect_judged_as_the_check(declared_more, "declares a byte more");
}

TEST(StreamValidation, ACopyThatBreaksTheRulesIsFoundInAnyPiece) {
    // A long stream of short tokens in which one copy, early, half way or
    // near the end, is replaced: by copies that reach back exactly to the
    // output's start or one byte before it, and by copies as long as their
    // distance or one byte longer, short and escaped.
    std::mt19937 rng(29);
    // A literal of 60 bytes, then units of 12 bytes: a literal of 8 and a
    // copy of 4 from 20 back.
    constexpr size_t kFirstUnit = 8 + 61, kUnit = 12;
    Bytes body = header(0);
    body.push_back(0x40 | 60);
    for (int i = 0; i < 60; ++i) body.push_back(static_cast<uint8_t>(rng()));
    uint32_t produced = 60;
    while (body.size() < (3u << 20)) {
        body.push_back(0x40 | 8);
        for (int i = 0; i < 8; ++i) body.push_back(static_cast<uint8_t>(rng()));
        for (uint8_t b : {uint8_t{0xC1}, uint8_t{0x10}, uint8_t{0x00}}) body.push_back(b);
        produced += 8 + 4;
    }
    struct Copy {
        const char* what;
        bool to_start;      // the distance is the output so far plus `beyond`
        uint32_t beyond;
        uint32_t distance;  // otherwise
        uint32_t count;
        bool escaped;
        bool sound;
    };
    const Copy copies[] = {
        {"to the start", true, 0, 0, 4, false, true},
        {"one byte before the start", true, 1, 0, 4, false, false},
        {"escaped, to the start", true, 0, 0, 40, true, true},
        {"escaped, one byte before the start", true, 1, 0, 40, true, false},
        {"as long as its distance", false, 0, 20, 20, false, true},
        {"a byte longer than its distance", false, 0, 19, 20, false, false},
        {"escaped, as long as its distance", false, 0, 300, 300, true, true},
        {"escaped, a byte longer than its distance", false, 0, 299, 300, true, false},
    };
    for (const Copy& copy : copies) {
        for (size_t place : {size_t{100000}, body.size() / 2, body.size() - 100}) {
            // The copy of the unit at `place` is replaced.
            const size_t unit = (place - kFirstUnit) / kUnit;
            const size_t at = kFirstUnit + unit * kUnit + 9;
            ASSERT_EQ(body[at], 0xC1);
            const uint32_t so_far = static_cast<uint32_t>(60 + unit * 12 + 8);
            const uint32_t distance = copy.to_start ? so_far + copy.beyond : copy.distance;
            const uint32_t d = distance - 4, l = copy.count - 3;
            Bytes s(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(at));
            s.push_back(static_cast<uint8_t>(0xE0 | (copy.escaped ? 0 : l)));
            if (copy.escaped) {
                s.push_back(static_cast<uint8_t>(l));
                s.push_back(static_cast<uint8_t>(l >> 8));
            }
            for (uint8_t b : {uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16)}) s.push_back(b);
            s.insert(s.end(), body.begin() + static_cast<std::ptrdiff_t>(at + 3), body.end());
            set_declared(s, produced - 4 + copy.count);
            const std::string what = std::string(copy.what) + " at " + std::to_string(at);
            const crw::StreamValidation validation = crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size()));
            EXPECT_EQ(validation.sound, copy.sound) << what;
            expect_judged_as_the_check(s, what);
            if (validation.sound) {
                EXPECT_EQ(validation.farthest_distance, distance > 20 ? distance : 20) << what;
            }
        }
    }
}

TEST(StreamValidation, PiecesThatBeginInALongStretchOfLiteralsAreWalkedAgain) {
    // 12 MB of long literals between short tokens: a walk from a guessed
    // offset in them stays out of step with the tokens, so the join walks
    // those pieces again; a copy behind them that breaks a rule is found.
    std::mt19937 rng(37);
    Bytes s = header(0);
    uint32_t produced = 0;
    auto literal = [&](uint32_t count) {
        crw::testing::append_long_literal(s, count, rng);
        produced += count;
    };
    auto short_tokens = [&](uint32_t length) {
        const size_t until = s.size() + length;
        while (s.size() < until) {
            s.push_back(0x40 | 5);
            for (int i = 0; i < 5; ++i) s.push_back(static_cast<uint8_t>(rng()));
            for (uint8_t b : {uint8_t{0xC2}, uint8_t{0x20}, uint8_t{0x01}}) s.push_back(b);  // 5 from 0x124 back
            produced += 10;
        }
    };
    literal(1000);
    short_tokens(1u << 20);
    while (s.size() < (13u << 20)) literal(16383);
    short_tokens(1u << 20);
    const size_t last_copy = s.size() - 3;
    ASSERT_EQ(s[last_copy], 0xC2);
    set_declared(s, produced);
    expect_judged_as_the_check(s, "whole", 0x124);
    EXPECT_TRUE(crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size())).sound);
    // A copy of 34 bytes from 34 back, and from 33 back.
    for (uint8_t distance_field : {uint8_t{30}, uint8_t{29}}) {
        Bytes changed = s;
        const size_t at = last_copy - 9 * 1000;
        changed[at] = 0xDF;
        changed[at + 1] = distance_field;
        changed[at + 2] = 0;
        set_declared(changed, produced - 5 + 34);
        const std::string what = "a copy from " + std::to_string(distance_field + 4) + " back";
        expect_judged_as_the_check(changed, what);
        EXPECT_EQ(crw::validate_packed_stream(changed.data(), static_cast<int64_t>(changed.size())).sound,
                  distance_field == 30)
            << what;
    }
}

TEST(StreamValidation, OutputThatPassesFourGigabytesIsNotTakenForTheDeclaredLength) {
    // 81,915 literal bytes and 65,536 copies of 65,538 bytes produce 2^32 +
    // 212,987 bytes: a 32-bit count would wrap around to the declared length.
    Bytes s = header(212987);
    std::mt19937 rng(31);
    for (int i = 0; i < 5; ++i) {
        s.push_back(0x80 | 63);
        s.push_back(255);
        for (int j = 0; j < 16383; ++j) s.push_back(static_cast<uint8_t>(rng()));
    }
    for (int i = 0; i < 65536; ++i) {
        for (uint8_t b : {uint8_t{0xC0}, uint8_t{0xFF}, uint8_t{0xFF}, uint8_t{0xFE}, uint8_t{0xFF}}) s.push_back(b);
    }
    const crw::StreamCheck check = crw::check_packed_stream(s.data(), static_cast<int64_t>(s.size()));
    EXPECT_EQ(check.fault, crw::StreamFault::LengthMismatch);
    EXPECT_FALSE(crw::validate_packed_stream(s.data(), static_cast<int64_t>(s.size())).sound);
    EXPECT_FALSE(decodes(s));
}

}  // namespace
