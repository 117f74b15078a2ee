#include "engine/block_bits.h"

#include "engine/byte_classes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace block_bits {

namespace {

// The classes of 16 bytes, one bit per byte in each.
struct Sixteen {
  uint32_t bits[ClassCount];
};

#if defined(__SSE2__)
// Bytes x with lowest <= x < lowest + span, taken unsigned, as one bit each.
inline __m128i inRange(__m128i bytes, char lowest, int span) {
  __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(lowest));
  __m128i flipped = _mm_xor_si128(offset, _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>(span ^ 0x80)));
}

Sixteen buildSixteen(const uint8_t* bytes) {
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  __m128i letter = inRange(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 26);
  __m128i digit = inRange(b, '0', 10);
  __m128i underscore = _mm_cmpeq_epi8(b, _mm_set1_epi8('_'));
  __m128i brace = _mm_cmpeq_epi8(b, _mm_set1_epi8('{'));
  __m128i close = _mm_cmpeq_epi8(b, _mm_set1_epi8('}'));
  __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('\''));
  Sixteen s;
  s.bits[WordByte] = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(letter, _mm_or_si128(digit, underscore))));
  s.bits[Letter] = static_cast<uint32_t>(_mm_movemask_epi8(letter));
  s.bits[Opener] = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(brace, quote)));
  s.bits[BraceClose] = static_cast<uint32_t>(_mm_movemask_epi8(close));
  s.bits[Quote] = static_cast<uint32_t>(_mm_movemask_epi8(quote));
  return s;
}
#else
Sixteen buildSixteen(const uint8_t* bytes) {
  Sixteen s{};
  for (int i = 0; i < 16; ++i) {
    uint8_t b = bytes[i];
    if (byte_classes::continuesWord(b)) s.bits[WordByte] |= 1u << i;
    if (byte_classes::startsWord(b)) s.bits[Letter] |= 1u << i;
    if (b == '{' || b == '\'') s.bits[Opener] |= 1u << i;
    if (b == '}') s.bits[BraceClose] |= 1u << i;
    if (b == '\'') s.bits[Quote] |= 1u << i;
  }
  return s;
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

__attribute__((target("avx2"))) inline uint64_t bitsOf(__m256i lanes) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(lanes));
}

__attribute__((target("avx2"))) void buildWideWords(const uint8_t* block, std::size_t count,
                                                    std::size_t words, uint64_t (*bits)[Words]) {
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t found[ClassCount] = {};
    for (std::size_t part = 0; part < 2; ++part) {
      std::size_t at = w * 64 + part * 32;
      if (at >= count) break;
      __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + at));
      __m256i letter = inRangeWide(_mm256_or_si256(b, _mm256_set1_epi8(0x20)), 'a', 26);
      __m256i digit = inRangeWide(b, '0', 10);
      __m256i underscore = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('_'));
      __m256i brace = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('{'));
      __m256i close = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('}'));
      __m256i quote = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('\''));
      unsigned shift = static_cast<unsigned>(part * 32);
      found[WordByte] |= bitsOf(_mm256_or_si256(letter, _mm256_or_si256(digit, underscore)))
                         << shift;
      found[Letter] |= bitsOf(letter) << shift;
      found[Opener] |= bitsOf(_mm256_or_si256(brace, quote)) << shift;
      found[BraceClose] |= bitsOf(close) << shift;
      found[Quote] |= bitsOf(quote) << shift;
    }
    for (int c = 0; c < ClassCount; ++c) bits[c][w] = found[c];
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
    uint64_t found[ClassCount] = {};
    for (std::size_t part = 0; part < 4; ++part) {
      std::size_t at = w * 64 + part * 16;
      if (at >= count) break;
      Sixteen s = buildSixteen(block + at);
      for (int c = 0; c < ClassCount; ++c)
        found[c] |= static_cast<uint64_t>(s.bits[c]) << (part * 16);
    }
    for (int c = 0; c < ClassCount; ++c) bits_[c][w] = found[c];
  }
}

// The bytes read past the block's end are of no class; the words after the block are clear.
void BlockBits::clearAfter(std::size_t count, std::size_t words) {
  for (int c = 0; c < ClassCount; ++c) {
    if (count % 64 != 0) bits_[c][words - 1] &= (uint64_t{1} << (count % 64)) - 1;
    for (std::size_t w = words; w < Words; ++w) bits_[c][w] = 0;
  }
}

void BlockBits::build(const uint8_t* block, std::size_t count) {
  std::size_t words = (count + 63) / 64;
#if defined(__x86_64__)
  if (hasAvx2()) {
    buildWideWords(block, count, words, bits_);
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
