// The builds of a block gather, shared by both sets of rules: one compiled for the bit
// instructions and taken where the processor has them, and a plain one; each in a version that
// looks up the words (spans given) and one that does not (spans null).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/block_bits.h"
#include "engine/processor.h"
#include "platform/emphasised_span.h"

namespace gather_builds {

// Rules::block<FindReserved>(block, bits, start, last, state, spans, count) is the rules'
// gather, always inlined, so that each build compiles it with its own instructions.
template <typename Rules, typename State>
struct Builds {
  static std::size_t narrow(const uint8_t* block, const block_bits::BlockBits& bits,
                            std::size_t start, std::size_t last, State& state,
                            EmphasisedSpan* spans, std::size_t& count) {
    return spans ? Rules::template block<true>(block, bits, start, last, state, spans, count)
                 : Rules::template block<false>(block, bits, start, last, state, spans, count);
  }

  static std::size_t taken(const uint8_t* block, const block_bits::BlockBits& bits,
                           std::size_t start, std::size_t last, State& state, EmphasisedSpan* spans,
                           std::size_t& count) {
#if defined(QUORLIX_BIT_INSTRUCTIONS)
    if (processor::hasBitInstructions()) {
      return spans ? withBitInstructions<true>(block, bits, start, last, state, spans, count)
                   : withBitInstructions<false>(block, bits, start, last, state, spans, count);
    }
#endif
    return narrow(block, bits, start, last, state, spans, count);
  }

#if defined(QUORLIX_BIT_INSTRUCTIONS)
  template <bool FindReserved>
  QUORLIX_BIT_INSTRUCTIONS static std::size_t withBitInstructions(
      const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start, std::size_t last,
      State& state, EmphasisedSpan* spans, std::size_t& count) {
    return Rules::template block<FindReserved>(block, bits, start, last, state, spans, count);
  }
#endif
};

}  // namespace gather_builds
