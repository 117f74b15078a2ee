#include "engine/block_classes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace block_classes {

namespace {

// The masks of the 64 bytes at `bytes`.
struct Chunk {
  uint64_t wordChar, codeSignal, quote, closeBrace;
};

#if defined(__SSE2__)

// Bytes of `v` in lo..hi (unsigned), as 0xFF.
inline __m128i inRange(__m128i v, uint8_t lo, uint8_t hi) {
  // Shifted so that lo becomes -128: a signed comparison then tests the unsigned range.
  __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + (hi - lo) + 1)));
}

inline uint64_t bits16(__m128i v, int shift) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(v))) << shift;
}

Chunk chunkAt(const uint8_t* bytes) {
  Chunk c{};
  for (int part = 0; part < 4; ++part) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + part * 16));
    // a-z and A-Z: with bit 5 set, both ranges are a-z.
    __m128i letter = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    __m128i digit = inRange(v, '0', '9');
    __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
    __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('\''));
    __m128i open = _mm_cmpeq_epi8(v, _mm_set1_epi8('{'));
    __m128i close = _mm_cmpeq_epi8(v, _mm_set1_epi8('}'));
    int shift = part * 16;
    c.wordChar |= bits16(_mm_or_si128(letter, _mm_or_si128(digit, underscore)), shift);
    c.codeSignal |= bits16(_mm_or_si128(letter, _mm_or_si128(quote, open)), shift);
    c.quote |= bits16(quote, shift);
    c.closeBrace |= bits16(close, shift);
  }
  return c;
}

#else

Chunk chunkAt(const uint8_t* bytes) {
  Chunk c{};
  for (int i = 0; i < 64; ++i) {
    uint8_t b = bytes[i];
    uint8_t lower = b | 0x20;
    bool letter = lower >= 'a' && lower <= 'z';
    bool wordChar = letter || (b >= '0' && b <= '9') || b == '_';
    uint64_t bit = uint64_t{1} << i;
    if (wordChar) c.wordChar |= bit;
    if (letter || b == '\'' || b == '{') c.codeSignal |= bit;
    if (b == '\'') c.quote |= bit;
    if (b == '}') c.closeBrace |= bit;
  }
  return c;
}

#endif

}  // namespace

void computeMasks(const uint8_t* block, int count, Masks& masks) {
  int words = (count + 63) / 64;
  for (int w = 0; w < words; ++w) {
    // The last chunk may reach past count, never past the buffer; those bits are cleared below.
    Chunk c = chunkAt(block + w * 64);
    masks.wordChar[w] = c.wordChar;
    masks.codeSignal[w] = c.codeSignal;
    masks.quote[w] = c.quote;
    masks.closeBrace[w] = c.closeBrace;
  }
  if (count & 63) {
    uint64_t keep = (uint64_t{1} << (count & 63)) - 1;
    int last = words - 1;
    masks.wordChar[last] &= keep;
    masks.codeSignal[last] &= keep;
    masks.quote[last] &= keep;
    masks.closeBrace[last] &= keep;
  }
  for (int w = words; w < MaskWords; ++w)
    masks.wordChar[w] = masks.codeSignal[w] = masks.quote[w] = masks.closeBrace[w] = 0;
}

}  // namespace block_classes
