// The Turbo Pascal rules over a whole block at once: brace comments and string literals, neither
// nested, and words that begin with a letter outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/block_bits.h"
#include "platform/emphasised_span.h"

namespace turbo_pascal {

// Whether a byte lies in a comment or a string, as the state after it; at most one is set.
struct State {
  bool comment = false, string = false;
};

// Gathers the tokens of block[start .. last - 1], from the current byte block[start] (the state
// after it in `state`), as the scanner would hand them on one by one: a stretch of tokens, with
// the reserved words among them as `count` spans from start (`spans` has room for one entry
// more than there may be words of two bytes and a byte after them). It stops at the block's last
// byte, or before a word of code that takes it and so may go on in the next block. Returns the
// index of the byte the next token begins with, `state` the state after it; start when it
// gathered nothing. With `spans` null the words are not looked up: the same stretch, no spans.
// The block's bits must be built; with `spans` null its structural bits alone will do.
std::size_t gather(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                   std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count);
// The same without the bit instructions that gather uses where the processor has them.
std::size_t gatherNarrow(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                         std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count);

}  // namespace turbo_pascal
