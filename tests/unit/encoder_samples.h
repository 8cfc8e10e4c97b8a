// Deterministic sample inputs for the encoder's tests: each kind stresses a
// different part of the match finder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace encoder_samples {

using Bytes = std::vector<uint8_t>;

struct Sample {
    std::string name;
    Bytes bytes;
};

Bytes random_bytes(size_t size, uint32_t seed);
// Words from a small vocabulary with blanks and punctuation: many short and
// medium matches, popular keys with long position lists.
Bytes text_like(size_t size, uint32_t seed);
// Random symbols from a tiny alphabet: every key is popular, records fill up
// and eviction runs all the time.
Bytes small_alphabet(size_t size, int symbols, uint32_t seed);
// Runs of random lengths (some beyond the longest run token) between
// literals.
Bytes runs_and_literals(size_t size, uint32_t seed);
// A block repeated with a pattern of periods, so copies hit their length and
// distance escapes, and near copies (distance 4 and 5) occur.
Bytes repeated_blocks(size_t block, int repeats, uint32_t seed);
// Structured binary records: fixed-width fields with counters.
Bytes records(size_t count, uint32_t seed);

// Short patterns from a pool, each repeated a few times (copies from 4 to 6
// bytes back, which keep their record's place in the recency order), with
// junk between them so that records are evicted and patterns come back.
Bytes recurring_patterns(size_t size, uint32_t seed);
// Phrases from a pool, often followed by an echo of their last 5 bytes: the
// echo is a copy from 5 bytes back on a record that the phrase's copy filled
// without moving it, so it stays where it was in the recency order.
Bytes phrases_with_echoes(size_t size, uint32_t seed);
// Matches cut by the end of the input or by the longest copy, where an older
// candidate is one byte longer than a nearer one.
Bytes longer_match_further_back_at_end();
Bytes longer_match_further_back_at_longest_copy();

// One popular key followed by continuations that share a common part up to
// a varying point, and stretches where the key recurs a few bytes apart.
Bytes busy_key(size_t size, uint32_t seed);
// Random units of 2 to 41 bytes repeated for a few hundred bytes: copies
// whose nearest candidates match far longer than their distance.
Bytes periodic_stretches(size_t size, uint32_t seed);
// Random slices of one text block: matches begin inside earlier copies,
// where the thorough setting recorded positions.
Bytes slices_of_one_block(size_t size, uint32_t seed);

// One phrase of 48 bytes, each time cut after 8 to 48 bytes and followed by
// a few random letters: thousands of positions share from 8 to 40 bytes, so
// the busiest keys' positions are split again and again by what follows.
Bytes shared_prefixes(size_t size, uint32_t seed);

// A handful of phrases in turn, each a copy from far enough back to make its
// record most recent again, with a little junk now and then: the recency
// order fills with stale entries of the same few records while the junk's
// records wait at the least recent end until they are evicted.
Bytes hot_phrases_with_rare_junk(size_t size, uint32_t seed);

// A varied set of inputs from 5 bytes to a few hundred kilobytes.
std::vector<Sample> varied_samples();

}  // namespace encoder_samples
