#include "engine/block_bits.h"

#include "engine/byte_classes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace block_bits {

namespace {

#if defined(__SSE2__)
// Bytes x with lowest <= x < lowest + span, taken unsigned, as one bit each.
inline __m128i inRange(__m128i bytes, char lowest, int span) {
  __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(lowest));
  __m128i flipped = _mm_xor_si128(offset, _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>(span ^ 0x80)));
}

void buildSixteen(const uint8_t* bytes, uint32_t& word, uint32_t& special) {
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  __m128i letter = inRange(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 26);
  __m128i digit = inRange(b, '0', 10);
  __m128i underscore = _mm_cmpeq_epi8(b, _mm_set1_epi8('_'));
  __m128i brace = _mm_cmpeq_epi8(b, _mm_set1_epi8('{'));
  __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('\''));
  word = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(letter, _mm_or_si128(digit, underscore))));
  special =
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(letter, _mm_or_si128(brace, quote))));
}
#else
void buildSixteen(const uint8_t* bytes, uint32_t& word, uint32_t& special) {
  word = special = 0;
  for (int i = 0; i < 16; ++i) {
    if (byte_classes::continuesWord(bytes[i])) word |= 1u << i;
    if (byte_classes::specialInCode(bytes[i])) special |= 1u << i;
  }
}
#endif

#if defined(__x86_64__)
// The same 32 bytes at a time, where the processor has AVX2. A part starts below count, at a
// multiple of 32, so it never reads past a block of MaxBlock bytes.
__attribute__((target("avx2"))) inline __m256i inRangeWide(__m256i bytes, char lowest, int span) {
  __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8(lowest));
  __m256i flipped = _mm256_xor_si256(offset, _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(span ^ 0x80)), flipped);
}

__attribute__((target("avx2"))) void buildWideWords(const uint8_t* block, std::size_t count,
                                                    std::size_t words, uint64_t* wordBits,
                                                    uint64_t* specialBits) {
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t word = 0, special = 0;
    for (std::size_t part = 0; part < 2; ++part) {
      std::size_t at = w * 64 + part * 32;
      if (at >= count) break;
      __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + at));
      __m256i letter = inRangeWide(_mm256_or_si256(b, _mm256_set1_epi8(0x20)), 'a', 26);
      __m256i digit = inRangeWide(b, '0', 10);
      __m256i underscore = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('_'));
      __m256i brace = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('{'));
      __m256i quote = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('\''));
      uint32_t partWord = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_or_si256(letter, _mm256_or_si256(digit, underscore))));
      uint32_t partSpecial = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_or_si256(letter, _mm256_or_si256(brace, quote))));
      word |= static_cast<uint64_t>(partWord) << (part * 32);
      special |= static_cast<uint64_t>(partSpecial) << (part * 32);
    }
    wordBits[w] = word;
    specialBits[w] = special;
  }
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

void BlockBits::buildNarrowWords(const uint8_t* block, std::size_t count, std::size_t words) {
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t word = 0, special = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      std::size_t at = w * 64 + part * 16;
      if (at >= count) break;
      uint32_t partWord, partSpecial;
      buildSixteen(block + at, partWord, partSpecial);
      word |= static_cast<uint64_t>(partWord) << (part * 16);
      special |= static_cast<uint64_t>(partSpecial) << (part * 16);
    }
    wordBits_[w] = word;
    specialBits_[w] = special;
  }
}

// The bytes read past the block's end belong to no word; the words after the block are clear.
void BlockBits::clearAfter(std::size_t count, std::size_t words) {
  if (count % 64 != 0) wordBits_[words - 1] &= (uint64_t{1} << (count % 64)) - 1;
  for (std::size_t w = words; w < Words; ++w) wordBits_[w] = specialBits_[w] = 0;
}

void BlockBits::build(const uint8_t* block, std::size_t count) {
  std::size_t words = (count + 63) / 64;
#if defined(__x86_64__)
  if (hasAvx2()) {
    buildWideWords(block, count, words, wordBits_, specialBits_);
    clearAfter(count, words);
    return;
  }
#endif
  buildNarrowWords(block, count, words);
  clearAfter(count, words);
}

void BlockBits::buildNarrow(const uint8_t* block, std::size_t count) {
  std::size_t words = (count + 63) / 64;
  buildNarrowWords(block, count, words);
  clearAfter(count, words);
}

}  // namespace block_bits
