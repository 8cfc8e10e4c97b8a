/*
 * Builds reproducible byte strings from pseudo-random draws, shaped by repeats, popular keys, junk
 * and near-miss copies. The builders that take a seed start their own std::mt19937 from it and
 * reduce its raw output by shifts and remainders; the standard fixes that output, whereas its
 * distributions may differ between libraries. The order of draws is part of the result, so one
 * draw added or removed changes what follows it. Builders given a target size mostly append pieces
 * until they reach it, then cut the last piece to fit. varied_samples calls them with fixed sizes
 * and seeds and pairs each result with a name.
 */
#include "encoder_samples.h"

#include <random>
#include <string>

namespace encoder_samples {
namespace {

// Fewer than `limit` random bytes.
void append_junk(Bytes& b, std::mt19937& rng, uint32_t limit) {
    // The remainder gives 0 to limit - 1 bytes, so limit must not be zero. The generator comes by
    // reference because the caller's later draws must continue after the ones used here; a copy
    // would hand out the same numbers again.
    const size_t junk = rng() % limit;
    for (size_t i = 0; i < junk; ++i) b.push_back(static_cast<uint8_t>(rng() >> 24));
}

}  // namespace

// One draw fills one byte from its top eight bits, in order, so for one seed a shorter result is
// the beginning of a longer one.
Bytes random_bytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (auto& x : b) x = static_cast<uint8_t>(rng() >> 24);
    return b;
}

Bytes text_like(size_t size, uint32_t seed) {
    static const char* const kWords[] = {
        "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on",
        "are", "as", "with", "his", "they", "I", "at", "be", "this", "have", "from", "or", "one",
        "had", "by", "word", "but", "not", "what", "all", "were", "we", "when", "your", "can",
        "said", "there", "use", "an", "each", "which", "she", "do", "how", "their", "if", "will",
        "up", "other", "about", "out", "many", "then", "them", "these", "so", "some", "her",
        "would", "make", "like", "him", "into", "time", "has", "look", "two", "more", "write",
        "compression", "dictionary", "installer", "archive", "window", "record", "Cratewright"};
    constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::mt19937 rng(seed);
    Bytes b;
    // The loop can pass size by at most 11 bytes: from size - 1, an 11-letter word and its
    // separator. The spare 16 therefore avoid a reallocation.
    b.reserve(size + 16);
    while (b.size() < size) {
        // Skewed choice: low indices far more often, as in real text.
        const size_t r = rng() % kWordCount;
        // Squaring bends an even draw towards the front. With the 80 words here, r from 0 to 8 all
        // give index 0, r = 40 gives 20, so half the draws land on the first 20 words, and the
        // largest r, 79, gives 78, still inside the table.
        const size_t w = (r * r) / kWordCount;
        for (const char* c = kWords[w]; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
        const uint32_t p = rng() % 20;
        // Each word gets exactly one separator: a full stop, comma or newline one time in 20 each,
        // otherwise a blank.
        b.push_back(p == 0 ? '.' : p == 1 ? ',' : p == 2 ? '\n' : ' ');
    }
    // May cut the last word in the middle, so the text need not end at a separator.
    b.resize(size);
    return b;
}

Bytes small_alphabet(size_t size, int symbols, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    // symbols must be at least 1, as it is the divisor. With 4 the bytes are 'A' to 'D'.
    for (auto& x : b) x = static_cast<uint8_t>('A' + rng() % static_cast<uint32_t>(symbols));
    return b;
}

Bytes runs_and_literals(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < size) {
        // Only seven values, so a run may be followed by another of the same value. When no
        // literals fall between them the two join, and the stretch can exceed the 150 bytes drawn
        // for one run.
        const uint8_t value = static_cast<uint8_t>(rng() % 7);
        const size_t run = 1 + rng() % 150;
        b.insert(b.end(), run, value);
        const size_t literals = rng() % 12;
        for (size_t i = 0; i < literals; ++i) b.push_back(static_cast<uint8_t>(rng() >> 24));
    }
    b.resize(size);
    return b;
}

// The result is repeats * (block + 40) bytes long, so 900 and 40 give 37,600. block must not be
// zero, because the changed position is drawn modulo the unit's size. The changes stay in the unit
// and add up: each repeat differs from the one before it in one byte, and from older ones usually
// in more.
Bytes repeated_blocks(size_t block, int repeats, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes unit = random_bytes(block, seed);
    Bytes b;
    for (int i = 0; i < repeats; ++i) {
        b.insert(b.end(), unit.begin(), unit.end());
        // Short periodic stretches: copies from 4, 5 and 6 bytes back.
        const int period = 4 + static_cast<int>(rng() % 3);
        for (int j = 0; j < 40; ++j) b.push_back(static_cast<uint8_t>('p' + j % period));
        // A small change so that the next repeat is not one long copy.
        unit[rng() % unit.size()] ^= 0x5A;
    }
    return b;
}

// A record takes 18, 19 or 20 bytes: two 4-byte numbers, the kind, a name of 8 to 10 letters and a
// zero. The total length thus depends on the kinds drawn, and count is a number of records, not
// bytes.
Bytes records(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = static_cast<uint32_t>(i * 3 + 1000);
        const uint32_t size = rng() % 100000;
        const uint8_t kind = static_cast<uint8_t>(rng() % 5);
        // Writes the lowest byte first whatever the machine's byte order. The second record's id,
        // 1003, becomes EB 03 00 00.
        for (int s = 0; s < 4; ++s) b.push_back(static_cast<uint8_t>(id >> (8 * s)));
        for (int s = 0; s < 4; ++s) b.push_back(static_cast<uint8_t>(size >> (8 * s)));
        b.push_back(kind);
        // Kinds 0 and 1 share the first name, 2 and 3 the second, and 4 alone has the third, so
        // the names come up in about the ratio 2:2:1.
        const char* name = kind < 2 ? "FILE.DAT" : kind < 4 ? "README.TXT" : "SETUP.EXE";
        for (const char* c = name; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
        b.push_back(0);
    }
    return b;
}

Bytes recurring_patterns(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> pool;
    // Lengths cycle through 4, 5 and 6. Multiplying the seed by 100 leaves room for the 64 pool
    // indices, so neighbouring seeds such as 17 and 18 get separate pools.
    for (int i = 0; i < 64; ++i) pool.push_back(random_bytes(4 + i % 3, seed * 100 + static_cast<uint32_t>(i)));
    Bytes b;
    while (b.size() < size) {
        const uint32_t r = rng() % 64;
        // The same squared skew as in text_like: r from 0 to 7 gives pattern 0, and r = 63 gives
        // 62.
        const Bytes& pattern = pool[(r * r) / 64];
        const int repeats = 2 + static_cast<int>(rng() % 3);
        for (int i = 0; i < repeats; ++i) b.insert(b.end(), pattern.begin(), pattern.end());
        append_junk(b, rng, 40);
    }
    b.resize(size);
    return b;
}

Bytes phrases_with_echoes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> pool;
    for (int i = 0; i < 48; ++i) pool.push_back(random_bytes(25, seed * 1000 + static_cast<uint32_t>(i)));
    Bytes b;
    while (b.size() < size) {
        const Bytes& phrase = pool[rng() % pool.size()];
        b.insert(b.end(), phrase.begin(), phrase.end());
        // The echo directly follows the bytes it repeats, which puts its source exactly 5 bytes
        // back.
        if (rng() % 2) b.insert(b.end(), phrase.end() - 5, phrase.end());
        append_junk(b, rng, 60);
    }
    b.resize(size);
    return b;
}

Bytes longer_match_further_back_at_end() {
    // The filler offset below is at most 99, so a slice ends at index 299 at the latest and 300
    // bytes are enough.
    const Bytes junk = random_bytes(300, 77);
    Bytes b(junk.begin(), junk.begin() + 100);
    // At the last part the nearer candidate agrees for nine bytes, up to its Q, while the oldest
    // agrees for all ten, which are also the last bytes of the input. Nothing may be appended
    // after it, or the match would no longer be cut by the end.
    for (const char* part : {"XYZWabcdef", "", "XYZWabcdeQ", "", "XYZWabcdef"}) {
        if (!*part) {
            b.insert(b.end(), junk.begin() + 100 + static_cast<long>(b.size() % 100),
                     junk.begin() + 200 + static_cast<long>(b.size() % 100));
            continue;
        }
        for (const char* c = part; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
    }
    return b;
}

Bytes longer_match_further_back_at_longest_copy() {
    const Bytes block = random_bytes(70000, 78);
    Bytes nearly = block;
    nearly[65536] ^= 0xFF;  // the nearer copy matches 65,536 bytes, one short
    const Bytes junk = random_bytes(300, 79);
    Bytes b = block;
    // The gaps use different halves of the junk. From the start of the last block, the altered
    // copy begins 70,100 bytes back and the intact one 140,200 back, so a search has to go past
    // the nearer one to find the longer match.
    b.insert(b.end(), junk.begin(), junk.begin() + 100);
    b.insert(b.end(), nearly.begin(), nearly.end());
    b.insert(b.end(), junk.begin() + 100, junk.begin() + 200);
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

Bytes busy_key(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    // Seeded one higher so that the shared continuation does not come from the same sequence as
    // the draws below. At most 23 of its 64 bytes are used.
    const Bytes base = random_bytes(64, seed + 1);
    Bytes b;
    while (b.size() < size) {
        const uint32_t kind = rng() % 8;
        if (kind == 0) {
            // The key over and over from a few bytes apart: near candidates
            // that match far longer than their distance.
            const uint32_t period = 4 + rng() % 9;
            const uint32_t length = 20 + rng() % 120;
            // With period 6 this writes KEY!xxKEY!xx, and with period 4 the key follows itself
            // directly. The length need not be a multiple of the period, so the stretch may stop
            // inside a key.
            for (uint32_t i = 0; i < length; ++i) b.push_back(i % period < 4 ? "KEY!"[i % period] : 'x');
        } else {
            // The key, then the shared continuation up to a differing byte at
            // a chosen point: matches of every length around 8 and 16 bytes.
            for (const char* c = "KEY!"; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
            const uint32_t differ = rng() % 24;
            // Two such occurrences share the key and the shorter of their continuations: cut
            // points 4 and 10 usually give a match of 8 bytes. It runs on only if the random byte
            // happens to equal the next shared one.
            b.insert(b.end(), base.begin(), base.begin() + differ);
            b.push_back(static_cast<uint8_t>(rng() >> 24));
        }
        append_junk(b, rng, 6);
    }
    b.resize(size);
    return b;
}

Bytes periodic_stretches(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < size) {
        const uint32_t period = 2 + rng() % 40;
        const Bytes unit = random_bytes(period, static_cast<uint32_t>(rng()));
        // At least two whole units, so even the shortest stretch holds one complete repeat.
        const size_t length = period * 2 + rng() % 400;
        for (size_t i = 0; i < length; ++i) b.push_back(unit[i % period]);
        append_junk(b, rng, 30);
    }
    b.resize(size);
    return b;
}

Bytes slices_of_one_block(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    const Bytes block = text_like(4000, seed);
    // The whole block comes first, so every later slice has an earlier source. A size below 4000
    // would leave only a part of it.
    Bytes b(block);
    while (b.size() < size) {
        const size_t from = rng() % block.size();
        // from is at most 3999, so the divisor is at least 1 and the slice stays inside the block.
        // Late starts can only give short slices.
        const size_t length = 1 + rng() % (block.size() - from);
        b.insert(b.end(), block.begin() + static_cast<long>(from), block.begin() + static_cast<long>(from + length));
        // Two times out of three the slices touch, so one match can be followed directly by the
        // next with no literal between them.
        if (rng() % 3 == 0) b.push_back(static_cast<uint8_t>(rng() >> 24));
    }
    b.resize(size);
    return b;
}

Bytes shared_prefixes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    constexpr uint32_t kPhrase = 48, kShortest = 8;
    Bytes phrase(kPhrase);
    for (auto& x : phrase) x = static_cast<uint8_t>('a' + rng() % 26);
    Bytes b;
    while (b.size() < size) {
        // The + 1 makes the full phrase possible: 8 plus 0 to 40 gives 8 to 48.
        const uint32_t cut = kShortest + rng() % (kPhrase - kShortest + 1);
        b.insert(b.end(), phrase.begin(), phrase.begin() + cut);
        for (uint32_t tail = 1 + rng() % 4; tail > 0; --tail) b.push_back(static_cast<uint8_t>('a' + rng() % 26));
    }
    b.resize(size);
    return b;
}

Bytes hot_phrases_with_rare_junk(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> pool;
    for (int i = 0; i < 6; ++i) pool.push_back(random_bytes(12, seed * 10 + static_cast<uint32_t>(i)));
    Bytes b;
    while (b.size() < size) {
        const Bytes& phrase = pool[rng() % pool.size()];
        b.insert(b.end(), phrase.begin(), phrase.end());
        // The junk's length is drawn only when this test passes, and it may be 0, so somewhat
        // fewer than one phrase in 50 is followed by junk.
        if (rng() % 50 == 0) append_junk(b, rng, 40);
    }
    b.resize(size);
    return b;
}

std::vector<Sample> varied_samples() {
    std::vector<Sample> s;
    s.push_back({"5 bytes", {'a', 'b', 'c', 'd', 'e'}});
    // The parentheses matter: they ask for six copies of 'z', where braces would make a list of
    // the two bytes 6 and 'z'.
    s.push_back({"6 equal bytes", Bytes(6, 'z')});
    s.push_back({"35 bytes of text", text_like(35, 1)});
    s.push_back({"random 16383", random_bytes(16383, 2)});
    s.push_back({"random 16384", random_bytes(16384, 3)});
    s.push_back({"random 16385", random_bytes(16385, 4)});
    s.push_back({"random 40000", random_bytes(40000, 5)});
    s.push_back({"text 3000", text_like(3000, 6)});
    s.push_back({"text 150000", text_like(150000, 7)});
    s.push_back({"text 300000", text_like(300000, 8)});
    s.push_back({"4 symbols 30000", small_alphabet(30000, 4, 9)});
    s.push_back({"2 symbols 20000", small_alphabet(20000, 2, 10)});
    s.push_back({"16 symbols 60000", small_alphabet(60000, 16, 11)});
    s.push_back({"runs 50000", runs_and_literals(50000, 12)});
    // With blocks this large, the previous repeat lies 70,040 bytes back; in the next sample it is
    // only 940 back.
    s.push_back({"blocks 70000 x3", repeated_blocks(70000, 3, 13)});
    s.push_back({"blocks 900 x40", repeated_blocks(900, 40, 14)});
    s.push_back({"records 8000", records(8000, 15)});
    s.push_back({"patterns 40000", recurring_patterns(40000, 17)});
    s.push_back({"patterns 120000", recurring_patterns(120000, 18)});
    s.push_back({"phrases with echoes 400000", phrases_with_echoes(400000, 19)});
    s.push_back({"longer match further back at the end", longer_match_further_back_at_end()});
    s.push_back({"longer match further back at the longest copy", longer_match_further_back_at_longest_copy()});
    Bytes zeros_then_text(70000, 0);
    Bytes tail = text_like(20000, 16);
    zeros_then_text.insert(zeros_then_text.end(), tail.begin(), tail.end());
    s.push_back({"zeros then text", zeros_then_text});
    // Inputs around the windows of styles 1 and 3.
    for (size_t size : {5999, 6000, 6001, 20999, 21000, 21001})
        s.push_back({"text " + std::to_string(size), text_like(size, static_cast<uint32_t>(size))});
    s.push_back({"busy key 90000", busy_key(90000, 20)});
    // The same busy key cut at every point of its last occurrences, so that
    // searches meet it with 4 to 12 bytes left.
    const Bytes busy = busy_key(6000, 21);
    // Gives lengths from 6000 down to 5989 over identical contents, so only the distance to the
    // end changes between these samples.
    for (size_t cut = 0; cut < 12; ++cut)
        s.push_back({"busy key 6000 less " + std::to_string(cut), Bytes(busy.begin(), busy.end() - static_cast<long>(cut))});
    s.push_back({"periodic stretches 80000", periodic_stretches(80000, 22)});
    s.push_back({"slices of one block 150000", slices_of_one_block(150000, 23)});
    s.push_back({"shared prefixes 100000", shared_prefixes(100000, 24)});
    s.push_back({"hot phrases with rare junk 200000", hot_phrases_with_rare_junk(200000, 25)});
    return s;
}

}  // namespace encoder_samples
