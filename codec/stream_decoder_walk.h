// The validation walk's parts. A walk from token to token waits for each
// control byte before it can read the next, so the tokens away from the
// stream's end are cut into pieces that lanes walk side by side; the walk
// then joins the pieces' findings in order. A piece begins where a short
// walk from a guessed offset has fallen into step with the tokens, which the
// join confirms: a piece whose start the tokens before it do not reach, or
// whose copies may reach before the output's start, is walked again with
// every check.
#pragma once
#include <cstdint>

// Three lanes need a dozen registers for their state. A 32-bit target has
// too few (the installer's is one, where every page of code counts), so
// there the walk is one checked pass over the tokens.
#if UINTPTR_MAX > 0xFFFFFFFFu
#define CRW_WALK_IN_LANES 1
#else
#define CRW_WALK_IN_LANES 0
#endif

namespace crw::stream_walk {

// What one control byte says about its token, so that a lane reads the
// short literals, runs and copies without a branch on the token's kind.
struct TokenShape {
    uint8_t step;        // stream bytes of the token
    uint8_t count;       // output bytes
    uint8_t copy_count;  // a copy's output bytes, 0 for the other tokens
    uint8_t flags;       // kLongForm, or kDistanceBias for a copy
    uint32_t distance_mask;  // a copy's distance bits in the four bytes after its control byte
};
constexpr uint8_t kLongForm = 1;      // a long literal or an escaped copy, read apart
constexpr uint8_t kDistanceBias = 4;  // also a copy's distance bias
struct TokenShapes {
    TokenShape of[256];
};
void describe_tokens(TokenShapes& shapes);

// Tokens that begin more than this many bytes before the stream's end have
// every operand byte inside it (a literal's data is stepped over, not read).
constexpr uint32_t kOperandReach = 6;

// A piece: its tokens begin at `start` and run to the first token that
// begins at or beyond `stop`; the walk fills in the rest, counted from the
// piece's start.
struct Piece {
    uint32_t start;
    uint32_t stop;
    uint32_t end;       // where the piece's last token ends
    uint32_t produced;  // output bytes of its tokens
    // The farthest distance of its copies; the top bit is set when a copy is
    // longer than its distance.
    uint32_t farthest;
};
constexpr uint32_t kUnsoundCopy = 0x80000000u;

// An offset at which a walk from `from` has taken `tokens` steps (or reached
// `limit`), at most `limit`: a token's start when the walk has fallen into
// step with the tokens.
uint32_t walk_into_step(const uint8_t* stream, const TokenShapes& shapes, uint32_t from, uint32_t limit,
                        int tokens);

// Walks every piece (at least three; stops at most the stream's length less
// kOperandReach). False when a piece produces more than `declared`.
bool walk_pieces(const uint8_t* stream, const TokenShapes& shapes, Piece* pieces, int count, uint32_t declared);

// Walks the tokens from `at` that begin before `stop`, every length checked
// against the stream's `end` and every copy against the output so far,
// `produced`; raises `farthest`. False at a token cut by the end or a copy
// that breaks the rules.
bool walk_checked(const uint8_t* stream, uint32_t end, uint32_t& at, uint32_t stop, int64_t& produced,
                  uint32_t& farthest);

}  // namespace crw::stream_walk
