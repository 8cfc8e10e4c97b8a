#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "core/memory.h"
#include "tests/support/plain_decoder.h"

namespace {
using Bytes = std::vector<uint8_t>;

std::optional<std::string> plain_decode(const Bytes& s) { return crw::testing::plain_decode(s.data(), s.size()); }

const Bytes kHeader17 = {0xA1, 0x2B, 0xC7, 0x9E, 0x11, 0x00, 0x00, 0x00};

// Runs decompress_buffer on a copy of `stream`; returns the output or
// "<refused>" when it fails.
std::string decode(const Bytes& stream) {
    char* data = reinterpret_cast<char*>(const_cast<uint8_t*>(stream.data()));
    char* const original = data;
    int32_t length = static_cast<int32_t>(stream.size());
    if (!crw::decompress_buffer(&data, &length)) {
        EXPECT_EQ(data, original);
        EXPECT_EQ(length, static_cast<int32_t>(stream.size()));
        return "<refused>";
    }
    std::string out(data ? data : "", static_cast<size_t>(length));
    if (length == 0) {
        EXPECT_EQ(data, nullptr);
    }
    crw::checked_free(data);
    return out;
}

Bytes stream(std::initializer_list<uint8_t> tokens, uint32_t unpacked = 0) {
    Bytes s = {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(unpacked),
               static_cast<uint8_t>(unpacked >> 8), 0, 0};
    s.insert(s.end(), tokens);
    return s;
}

// Random streams whose tokens sit at the decoder's boundaries: lengths
// around one and two 16-byte pieces and the short-token limit, distances
// from 4 up past the output (copies that append nothing), every escape,
// long literals, runs; `produced` tracks the output so that most copies are
// valid.
Bytes random_stream(std::mt19937& rng, int tokens) {
    auto pick = [&](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
    Bytes s = stream({0x40});  // an empty literal first
    uint32_t produced = 0;
    for (int t = 0; t < tokens; ++t) {
        const uint32_t kind = pick(10);
        if (kind == 0) {  // run
            const uint32_t v = pick(64);
            s.push_back(static_cast<uint8_t>(v));
            s.push_back(static_cast<uint8_t>(pick(256)));
            produced += v + 3;
        } else if (kind <= 3) {  // short or long literal
            const uint32_t count = pick(8) == 0 ? pick(700) : pick(64);
            if (count >= 64 || pick(10) == 0) {
                s.push_back(static_cast<uint8_t>(0x80 | (count % 64)));
                s.push_back(static_cast<uint8_t>(count / 64));
            } else {
                s.push_back(static_cast<uint8_t>(0x40 | count));
            }
            for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<uint8_t>(pick(4) ? 'a' + pick(6) : pick(256)));
            produced += count;
        } else {  // copy
            const uint32_t lengths[] = {4, 8, 9, 15, 16, 17, 31, 32, 33, 34, 35, 63, 64, 65, 66, 200, 1000};
            uint32_t length = pick(3) == 0 ? lengths[pick(std::size(lengths))] : 4 + pick(31);
            uint32_t distance;
            switch (pick(6)) {
                case 0: distance = 4 + pick(28); break;                                  // near
                case 1: distance = length + pick(4); break;                              // just long enough
                case 2: distance = produced + 1 + pick(3); break;                        // past the output
                case 3: distance = length > 4 ? length - 1 - pick(length - 4) : 4; break;  // overlaps itself
                default: distance = produced >= 4 ? 4 + pick(produced - 3) : 4;
            }
            const uint32_t d = distance - 4;
            const bool wide = d > 0xFFFF || pick(8) == 0;
            const bool escaped = length - 3 >= 32 || pick(8) == 0;
            s.push_back(static_cast<uint8_t>(0xC0 | (wide ? 0x20 : 0) | (escaped ? 0 : length - 3)));
            if (escaped) {
                s.push_back(static_cast<uint8_t>(length - 3));
                s.push_back(static_cast<uint8_t>((length - 3) >> 8));
            }
            s.push_back(static_cast<uint8_t>(d));
            s.push_back(static_cast<uint8_t>(d >> 8));
            if (wide) s.push_back(static_cast<uint8_t>(d >> 16));
            if (distance <= produced && length <= distance) produced += length;
        }
    }
    return s;
}

void declare_length(Bytes& s, uint32_t unpacked) {
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<uint8_t>(unpacked >> (8 * i));
}
}  // namespace

TEST(Decoder, StreamExamples) {
    struct Case {
        const char* what;
        Bytes stream;
        std::string expected;
    } cases[] = {
        {"abcd x4 + X",
         {0xA1, 0x2B, 0xC7, 0x9E, 0x11, 0x00, 0x00, 0x00, 0x48, 0x61, 0x62, 0x63, 0x64, 0x61, 0x62,
          0x63, 0x64, 0xC1, 0x00, 0x00, 0xC1, 0x00, 0x00, 0x41, 0x58},
         "abcdabcdabcdabcdX"},
        {"30 a's",
         {0xA1, 0x2B, 0xC7, 0x9E, 0x1E, 0x00, 0x00, 0x00, 0x44, 0x61, 0x61, 0x61, 0x61, 0x17, 0x61},
         std::string(30, 'a')},
        {"header only", stream({}), ""},
        {"empty literals consume one and two bytes", stream({0x40, 0x80, 0x00, 0x41, 'z'}), "z"},
        {"Hello", stream({0x4B, 'H', 'e', 'l', 'l', 'o', ',', ' ', 'H', 'e', 'l', 'l', 0xC4, 0x03,
                          0x00, 0x42, 'o', '!'}, 20),
         "Hello, Hello, Hello!"},
        {"copy longer than its distance appends nothing",
         stream({0x44, 'a', 'b', 'c', 'd', 0xC2, 0x00, 0x00}), "abcd"},
        {"copy beyond the output appends nothing",
         stream({0x44, 'a', 'b', 'c', 'd', 0xC1, 0x01, 0x00, 0x41, '!'}), "abcd!"},
        {"long literal of 64 + 1", [] {
             Bytes s = stream({0x81, 0x01});
             for (int i = 0; i < 65; ++i) s.push_back(static_cast<uint8_t>('A' + i % 26));
             return s;
         }(),
         [] {
             std::string e;
             for (int i = 0; i < 65; ++i) e += static_cast<char>('A' + i % 26);
             return e;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.stream), c.expected) << c.what;
}

TEST(Decoder, CopyWithBothEscapes) {
    // E0 20 00 34 12 01: 35 bytes from distance 0x011234 + 4.
    const int32_t distance = 0x011234 + 4;
    std::string prefix(distance, '\0');
    for (int32_t i = 0; i < distance; ++i) prefix[i] = static_cast<char>(i * 7 + i / 251);
    Bytes s = stream({});
    // Literals in long tokens of 16,383 bytes.
    for (int32_t at = 0; at < distance;) {
        int32_t n = std::min(16383, distance - at);
        s.push_back(static_cast<uint8_t>(0x80 | (n % 64)));
        s.push_back(static_cast<uint8_t>(n / 64));
        s.insert(s.end(), prefix.begin() + at, prefix.begin() + at + n);
        at += n;
    }
    for (uint8_t b : {0xE0, 0x20, 0x00, 0x34, 0x12, 0x01}) s.push_back(b);
    std::string out = decode(s);
    ASSERT_EQ(out.size(), static_cast<size_t>(distance + 35));
    EXPECT_EQ(out.substr(distance), prefix.substr(0, 35));
}

TEST(Decoder, RefusesWhatIsNotAWholeStream) {
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"wrong magic", {0xA1, 0x2B, 0xC7, 0x9F, 0, 0, 0, 0, 0x41, 'x'}},
        {"4 bytes", {0xA1, 0x2B, 0xC7, 0x9E}},
        {"5 bytes", {0xA1, 0x2B, 0xC7, 0x9E, 0}},
        {"7 bytes", {0xA1, 0x2B, 0xC7, 0x9E, 0, 0, 0}},
        {"literal cut short", stream({0x45, 'a', 'b'})},
        {"long literal without its count", stream({0x81})},
        {"run without its byte", stream({0x05})},
        {"copy without distance", stream({0x44, 'a', 'b', 'c', 'd', 0xC1, 0x00})},
        {"escaped copy cut in its length", stream({0x44, 'a', 'b', 'c', 'd', 0xC0, 0x01})},
        {"wide copy without its top byte", stream({0x44, 'a', 'b', 'c', 'd', 0xE1, 0x00, 0x00})},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.stream), "<refused>") << c.what;
}

TEST(Decoder, StringFormPassesUnpackedBlocksThrough) {
    crw::String plain("not packed at all");
    EXPECT_FALSE(crw::decompress_string(plain));
    EXPECT_STREQ(plain.c_str(), "not packed at all");

    Bytes s = stream({0x44, 'a', 'a', 'a', 'b', 0x17, 'z'}, 30);
    crw::String packed(reinterpret_cast<const char*>(s.data()), static_cast<int32_t>(s.size()));
    ASSERT_TRUE(crw::decompress_string(packed));
    EXPECT_EQ(std::string(packed.c_str()), "aaab" + std::string(26, 'z'));
}

TEST(Decoder, HeaderLengthOnlySizesTheBuffer) {
    // The header claims 2 bytes but the tokens make 70: the result is what
    // the tokens produce.
    Bytes s = stream({0x3F, 'q', 0x41, 'r', 0x02, 's'}, 2);
    EXPECT_EQ(decode(s), std::string(66, 'q') + "r" + "sssss");
    // A negative unpacked length sizes nothing and is harmless.
    Bytes neg = {0xA1, 0x2B, 0xC7, 0x9E, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 'k'};
    EXPECT_EQ(decode(neg), "k");
}

TEST(Decoder, LengthsBeyondTheStringLimitAreAFailedDecode) {
    // Damaged lengths take the path of any failed decode, never a fatal or
    // internal error.
    crw::set_fatal_mode(crw::FatalMode::Throw);
    for (uint32_t declared : {0x3FFFFFE9u, 0x40000000u, 0x40000001u, 0x40000400u, 0x7FFFFFFFu}) {
        Bytes s = {0xA1, 0x2B, 0xC7, 0x9E, static_cast<uint8_t>(declared),
                   static_cast<uint8_t>(declared >> 8), static_cast<uint8_t>(declared >> 16),
                   static_cast<uint8_t>(declared >> 24), 0x41, 'k'};
        std::string out;
        EXPECT_NO_THROW(out = decode(s)) << std::hex << declared;
        // Up to the limit the header only sizes the buffer.
        EXPECT_EQ(out, declared <= 0x40000000u ? "k" : "<refused>") << std::hex << declared;
    }
}

TEST(Decoder, TheFirstReservationIsBoundedByWhatTheTokensCanProduce) {
    // Streams that declare about 1 GB but hold a few tokens, decoded with
    // the address space limited to 256 MB more than the process uses: a
    // reservation from the header alone would run out of memory (fatal).
    crw::set_fatal_mode(crw::FatalMode::Throw);
    struct Case {
        Bytes stream;
        std::string expected;
    } cases[] = {
        {{0xA1, 0x2B, 0xC7, 0x9E, 0xE8, 0xFF, 0xFF, 0x3F}, ""},
        {{0xA1, 0x2B, 0xC7, 0x9E, 0xE8, 0xFF, 0xFF, 0x3F, 0x43, 'a', 'b', 'c'}, "abc"},
        {{0xA1, 0x2B, 0xC7, 0x9E, 0x00, 0x00, 0x00, 0x40, 0x20, 'z'}, std::string(35, 'z')},
    };
    rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old_limit), 0);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    rlimit limit = old_limit;
    limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NO_THROW(out = decode(c.stream)) << c.expected;
        EXPECT_EQ(out, c.expected);
    }
    setrlimit(RLIMIT_AS, &old_limit);
}

TEST(Decoder, MatchesAPlainDecoderOnRandomStreams) {
    // Every declared length: exact (no growth), none and too short (growth
    // in the middle of the tokens), too long (a cut at the end).
    std::mt19937 rng(17);
    for (int i = 0; i < 3000; ++i) {
        Bytes s = random_stream(rng, 1 + static_cast<int>(rng() % 120));
        const std::optional<std::string> expected = plain_decode(s);
        ASSERT_TRUE(expected) << "stream " << i;
        const uint32_t produced = static_cast<uint32_t>(expected->size());
        for (uint32_t declared : {produced, 0u, produced / 2, produced + 100}) {
            declare_length(s, declared);
            ASSERT_EQ(decode(s), *expected) << "stream " << i << ", declared " << declared;
        }
    }
}

TEST(Decoder, EveryCutOfAStreamMatchesThePlainDecoder) {
    // A stream cut anywhere either decodes like the plain decoder or is
    // refused exactly where the plain decoder refuses it.
    std::mt19937 rng(29);
    for (int i = 0; i < 40; ++i) {
        Bytes s = random_stream(rng, 40);
        const uint32_t produced = static_cast<uint32_t>(plain_decode(s)->size());
        declare_length(s, produced);
        for (size_t cut = 0; cut <= s.size(); ++cut) {
            const Bytes part(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(cut));
            const std::optional<std::string> expected = plain_decode(part);
            // Streams of 5 to 7 bytes are refused (no whole header).
            ASSERT_EQ(decode(part), expected.value_or("<refused>")) << "stream " << i << ", cut " << cut;
        }
    }
}
