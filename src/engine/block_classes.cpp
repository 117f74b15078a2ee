/*
 * Classifies a block 64 bytes at a time into four bit masks, with one 64-bit word per mask for
 * each chunk. computeMasks takes the AVX2 path when the processor has it and otherwise goes to
 * computeMasksNarrow, which uses SSE2 or, without that, a plain loop; the paths set the same bits.
 * Whole chunks are classified first, stale bytes after count included, and clearAfter then removes
 * those bits, so it has to come last.
 */
#include "engine/block_classes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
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
  // For '0'..'9' the byte 0x30 becomes 0x80 (-128) and 0x39 becomes 0x89, both below the limit
  // 0x8A; 0x2F wraps to 0x7F (127) and 0x3A gives 0x8A, so both fail.
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + (hi - lo) + 1)));
}

inline uint64_t bits16(__m128i v, int shift) {
  // Widened to 64 bits before the shift, which goes up to 48 and would push bits out of an int.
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

#endif

#if defined(__x86_64__)

// The same with 32 bytes at a time, for processors that have AVX2.
__attribute__((target("avx2"))) inline __m256i inRange32(__m256i v, uint8_t lo, uint8_t hi) {
  __m256i shifted = _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0x80 - lo)));
  // AVX2 compares signed bytes for greater-than but not for less-than, so the limit stands on the
  // left.
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + (hi - lo) + 1)), shifted);
}

__attribute__((target("avx2"))) inline uint64_t bits32(__m256i v, int shift) {
  // The mask comes back as an int, negative when byte 31 matches; going through uint32_t keeps its
  // sign from filling the upper 32 bits.
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(v))) << shift;
}

// Compiled for AVX2 whatever the build's own target, so it may run only after hasAvx2 has said
// yes.
__attribute__((target("avx2"))) Chunk chunkAtWide(const uint8_t* bytes) {
  Chunk c{};
  for (int part = 0; part < 2; ++part) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + part * 32));
    __m256i letter = inRange32(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 'z');
    __m256i digit = inRange32(v, '0', '9');
    __m256i underscore = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('_'));
    __m256i quote = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\''));
    __m256i open = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('{'));
    __m256i close = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('}'));
    int shift = part * 32;
    c.wordChar |= bits32(_mm256_or_si256(letter, _mm256_or_si256(digit, underscore)), shift);
    c.codeSignal |= bits32(_mm256_or_si256(letter, _mm256_or_si256(quote, open)), shift);
    c.quote |= bits32(quote, shift);
    c.closeBrace |= bits32(close, shift);
  }
  return c;
}

#endif

#if !defined(__SSE2__)

Chunk chunkAt(const uint8_t* bytes) {
  Chunk c{};
  for (int i = 0; i < 64; ++i) {
    uint8_t b = bytes[i];
    // Setting bit 5 folds A-Z onto a-z and brings no other byte into that range: '[' (0x5B)
    // becomes 0x7B, just past 'z'.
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

// Fills the masks of `words` chunks; the last chunk may reach past count, never past the buffer,
// and those bits are cleared afterwards.
inline void store(const Chunk& c, int w, Masks& masks) {
  masks.wordChar[w] = c.wordChar;
  masks.codeSignal[w] = c.codeSignal;
  masks.quote[w] = c.quote;
  masks.closeBrace[w] = c.closeBrace;
}

// Reads words * 64 bytes, so a count of 65 reads 128; the buffer must be that long, not just count
// bytes.
void fillMasks(const uint8_t* block, int words, Masks& masks) {
  for (int w = 0; w < words; ++w) store(chunkAt(block + w * 64), w, masks);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void fillMasksWide(const uint8_t* block, int words, Masks& masks) {
  for (int w = 0; w < words; ++w) store(chunkAtWide(block + w * 64), w, masks);
}

bool hasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace

namespace {

// Bits at and after count are cleared, and the words after the block's.
void clearAfter(int count, int words, Masks& masks) {
  // A multiple of 64 leaves no partial word, and for count 0 there is no last word at all (words -
  // 1 would be -1). For count 65, keep is 1 and only bit 0 of word 1 can survive.
  if (count & 63) {
    uint64_t keep = (uint64_t{1} << (count & 63)) - 1;
    int last = words - 1;
    masks.wordChar[last] &= keep;
    masks.codeSignal[last] &= keep;
    masks.quote[last] &= keep;
    masks.closeBrace[last] &= keep;
  }
  // The caller's masks may hold old bits here, which nextSet would find past the block's end.
  for (int w = words; w < MaskWords; ++w)
    masks.wordChar[w] = masks.codeSignal[w] = masks.quote[w] = masks.closeBrace[w] = 0;
}

}  // namespace

void computeMasks(const uint8_t* block, int count, Masks& masks) {
#if defined(__x86_64__)
  if (hasAvx2()) {
    int words = (count + 63) / 64;
    fillMasksWide(block, words, masks);
    clearAfter(count, words, masks);
    return;
  }
#endif
  computeMasksNarrow(block, count, masks);
}

void computeMasksNarrow(const uint8_t* block, int count, Masks& masks) {
  int words = (count + 63) / 64;
  fillMasks(block, words, masks);
  clearAfter(count, words, masks);
}

}  // namespace block_classes
