#include "engine/block_bits.h"

#include "engine/byte_classes.h"
#include "engine/processor.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace block_bits {

namespace {

// The classes of 16 bytes, one bit per byte in each: word bytes, letters and structural bytes.
struct Sixteen {
  uint32_t word, letter, structural;
};

// The word starts among 64 bytes, given their word bytes and letters, and what the 64 bytes
// before them leave: whether their last byte is a word byte (`runGoesOn`), whether it lies in
// a word (`wordGoesOn`), and the carry of the sum below.
struct StartCarry {
  uint64_t runGoesOn = 0, wordGoesOn = 0, prefixCarry = 0;  // each 0 or 1
};

inline uint64_t wordStarts(uint64_t word, uint64_t letter, StartCarry& carry) {
  const uint64_t nonLetter = word & ~letter;  // digits and "_"
  const uint64_t runStarts = word & ~((word << 1) | carry.runGoesOn);
  // Adding each run's first bit to the run's leading non-letters carries through exactly them,
  // clearing them: the bits that the sum cleared are the bytes before the run's first letter.
  // A run's leading non-letters may go on from the 64 bytes before: the carry comes with them.
  uint64_t sum;
  const bool carried = __builtin_add_overflow(nonLetter, runStarts & nonLetter, &sum);
  const bool carriedOn = __builtin_add_overflow(sum, carry.prefixCarry, &sum);
  const uint64_t inWord = word & ~(nonLetter & ~sum);
  const uint64_t starts = inWord & ~((inWord << 1) | carry.wordGoesOn);
  carry.runGoesOn = word >> 63;
  carry.wordGoesOn = inWord >> 63;
  carry.prefixCarry = carried | carriedOn;
  return starts;
}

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
  __m128i brace =
      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('{')), _mm_cmpeq_epi8(b, _mm_set1_epi8('}')));
  __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('\''));
  Sixteen s;
  s.word = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(letter, _mm_or_si128(digit, underscore))));
  s.letter = static_cast<uint32_t>(_mm_movemask_epi8(letter));
  s.structural = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(brace, quote)));
  return s;
}
#else
Sixteen buildSixteen(const uint8_t* bytes) {
  Sixteen s{};
  for (int i = 0; i < 16; ++i) {
    uint8_t b = bytes[i];
    if (byte_classes::continuesWord(b)) s.word |= 1u << i;
    if (byte_classes::startsWord(b)) s.letter |= 1u << i;
    if (b == '{' || b == '}' || b == '\'') s.structural |= 1u << i;
  }
  return s;
}
#endif

#if defined(__x86_64__)
// The same 32 bytes at a time, where the processor has AVX2. A part starts below count, at a
// multiple of 32, so it never reads past a block of MaxBlock bytes.
// Bytes x with lowest <= x < lowest + span, taken unsigned: moved so that the range starts at
// the lowest signed byte, they are those below its end.
__attribute__((target("avx2"))) inline __m256i inRangeWide(__m256i bytes, char lowest, int span) {
  __m256i moved = _mm256_add_epi8(bytes, _mm256_set1_epi8(static_cast<char>(-128 - lowest)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(span - 128)), moved);
}

__attribute__((target("avx2"))) inline uint64_t bitsOf(__m256i lanes) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(lanes));
}

// The classes of 32 bytes.
struct ThirtyTwo {
  uint64_t word, letter, structural;
};

// The structural bytes have low halves of their own (7, 11 and 13): each is the byte that the
// table gives for its low half. Any other low half gives a byte that has not got it, and a byte
// from 128 up gives 0.
constexpr uint8_t StructuralByLowHalf[16] = {1, 0, 0, 0, 0, 0, 0, '\'', 0, 0, 0, '{', 0, '}'};

__attribute__((target("avx2"))) inline ThirtyTwo buildThirtyTwo(const uint8_t* bytes) {
  __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  __m256i letter = inRangeWide(_mm256_or_si256(b, _mm256_set1_epi8(0x20)), 'a', 26);
  __m256i digit = inRangeWide(b, '0', 10);
  __m256i underscore = _mm256_cmpeq_epi8(b, _mm256_set1_epi8('_'));
  const __m256i table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(StructuralByLowHalf)));
  __m256i structural = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, b), b);
  return {bitsOf(_mm256_or_si256(letter, _mm256_or_si256(digit, underscore))), bitsOf(letter),
          bitsOf(structural)};
}

// Whole 64-byte words: the block must have room for a multiple of 64 bytes.
QUORLIX_BIT_INSTRUCTIONS void buildWideWords(const uint8_t* block, std::size_t words,
                                             uint64_t (*bits)[Words]) {
  StartCarry carry;
  for (std::size_t w = 0; w < words; ++w) {
    ThirtyTwo low = buildThirtyTwo(block + w * 64), high = buildThirtyTwo(block + w * 64 + 32);
    uint64_t word = low.word | high.word << 32;
    bits[WordByte][w] = word;
    bits[WordStart][w] = wordStarts(word, low.letter | high.letter << 32, carry);
    bits[Structural][w] = low.structural | high.structural << 32;
  }
}

// The structural bytes alone, 64 at a time.
QUORLIX_BIT_INSTRUCTIONS void buildMarksWide(const uint8_t* block, std::size_t words,
                                             uint64_t (*bits)[Words]) {
  const __m256i table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(StructuralByLowHalf)));
  for (std::size_t w = 0; w < words; ++w) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + w * 64));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + w * 64 + 32));
    bits[Structural][w] = bitsOf(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, low), low)) |
                          bitsOf(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, high), high)) << 32;
  }
}

// The word bytes and the Free Pascal classes of 32 bytes, one mask of 32 bits each.
struct FreePascalThirtyTwo {
  uint64_t word, code, brace, paren, line, quoted;
};

// The marks of the Free Pascal rules, one bit each in a byte looked up by the byte's two halves:
// each mark is the bytes whose high half is in one set and low half in another, so a byte has
// a mark when the entries of both halves do.
enum FreePascalMark : uint8_t {
  CodeMark = 0x80,   // "$", "%", "&", the quote, "(" and "/": high half 2
  QuoteMark = 0x40,  // the quote
  ParenMark = 0x20,  // "(", ")" and "*"
  BraceMark = 0x10,  // "{" and "}": high half 7
  OpenMark = 0x08,   // "{"
  LineMark = 0x04,   // CR and LF: high half 0
};

__attribute__((target("avx2"))) inline __m256i halfTable(const uint8_t (&entries)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}

// The bytes of 32 with the given mark bit, one bit each.
template <uint8_t Mark>
__attribute__((target("avx2"))) inline uint64_t marked(__m256i marks) {
  constexpr int shift = std::countl_zero(Mark);
  return bitsOf(shift == 0 ? marks : _mm256_slli_epi16(marks, shift));
}

__attribute__((target("avx2"))) inline FreePascalThirtyTwo buildFreePascalThirtyTwo(
    const uint8_t* bytes) {
  static constexpr uint8_t HighHalf[16] = {
      LineMark, 0, CodeMark | QuoteMark | ParenMark, 0, 0, 0, 0, BraceMark | OpenMark};
  static constexpr uint8_t LowHalf[16] = {0,
                                          0,
                                          0,
                                          0,
                                          CodeMark,
                                          CodeMark,
                                          CodeMark,
                                          CodeMark | QuoteMark,
                                          CodeMark | ParenMark,
                                          ParenMark,
                                          ParenMark | LineMark,
                                          BraceMark | OpenMark,
                                          0,
                                          BraceMark | LineMark,
                                          0,
                                          CodeMark};
  // The word bytes by their halves in the same way, one bit for each of their four sets:
  // A-O and a-o, P-Z and p-z, the digits, and "_".
  static constexpr uint8_t WordHigh[16] = {0, 0, 0, 4, 1, 2 | 8, 1, 2};
  static constexpr uint8_t WordLow[16] = {2 | 4, 7, 7,     7, 7, 7, 7, 7,
                                          7,     7, 1 | 2, 1, 1, 1, 1, 1 | 8};
  __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i low = _mm256_and_si256(b, _mm256_set1_epi8(0x0f));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(0x0f));
  const __m256i marks = _mm256_and_si256(_mm256_shuffle_epi8(halfTable(LowHalf), low),
                                         _mm256_shuffle_epi8(halfTable(HighHalf), high));
  const __m256i nonWord =
      _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(halfTable(WordLow), low),
                                         _mm256_shuffle_epi8(halfTable(WordHigh), high)),
                        _mm256_setzero_si256());
  // Each mark's bit with the one four places below it: bit 7 says CodeMark or OpenMark, bit 6
  // QuoteMark or LineMark (a byte's low bits take the next byte's high ones, and are not read).
  const __m256i paired = _mm256_or_si256(marks, _mm256_slli_epi16(marks, 4));
  const uint64_t wordBits = ~bitsOf(nonWord) & 0xFFFF'FFFFu;
  return {wordBits,
          wordBits | bitsOf(paired),
          marked<BraceMark>(marks),
          marked<ParenMark>(marks),
          marked<LineMark>(marks),
          bitsOf(_mm256_slli_epi16(paired, 1))};
}

__attribute__((target("avx2"))) void buildFreePascalWide(const uint8_t* block, std::size_t words,
                                                         uint64_t (*bits)[Words]) {
  for (std::size_t w = 0; w < words; ++w) {
    FreePascalThirtyTwo low = buildFreePascalThirtyTwo(block + w * 64);
    FreePascalThirtyTwo high = buildFreePascalThirtyTwo(block + w * 64 + 32);
    bits[WordByte][w] = low.word | high.word << 32;
    bits[FreePascalCode][w] = low.code | high.code << 32;
    bits[FreePascalBrace][w] = low.brace | high.brace << 32;
    bits[FreePascalParen][w] = low.paren | high.paren << 32;
    bits[FreePascalLine][w] = low.line | high.line << 32;
    bits[FreePascalQuoted][w] = low.quoted | high.quoted << 32;
  }
}

#endif

}  // namespace

void BlockBits::buildNarrowWords(const uint8_t* block, std::size_t count, std::size_t words) {
  StartCarry carry;
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t word = 0, letters = 0, structural = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      std::size_t at = w * 64 + part * 16;
      if (at >= count) break;
      Sixteen s = buildSixteen(block + at);
      word |= static_cast<uint64_t>(s.word) << (part * 16);
      letters |= static_cast<uint64_t>(s.letter) << (part * 16);
      structural |= static_cast<uint64_t>(s.structural) << (part * 16);
    }
    bits_[WordByte][w] = word;
    bits_[WordStart][w] = wordStarts(word, letters, carry);
    bits_[Structural][w] = structural;
  }
}

// The bytes read past the block's end are of no class; the words after the block are clear.
void BlockBits::clearAfter(std::size_t count, std::size_t words, int first, int end) {
  for (int c = first; c < end; ++c) {
    if (count % 64 != 0) bits_[c][words - 1] &= (uint64_t{1} << (count % 64)) - 1;
    for (std::size_t w = words; w < Words; ++w) bits_[c][w] = 0;
  }
}

void BlockBits::build(const uint8_t* block, std::size_t count) {
#if defined(__x86_64__)
  if (processor::hasBitInstructions()) {
    std::size_t words = (count + 63) / 64;
    buildWideWords(block, words, bits_);
    clearAfter(count, words, 0, ClassCount);
    return;
  }
#endif
  buildNarrow(block, count);
}

void BlockBits::buildMarks(const uint8_t* block, std::size_t count) {
#if defined(__x86_64__)
  if (processor::hasBitInstructions()) {
    const std::size_t words = (count + 63) / 64;
    buildMarksWide(block, words, bits_);
    clearAfter(count, words, Structural, Structural + 1);
    return;
  }
#endif
  buildMarksNarrow(block, count);
}

void BlockBits::buildMarksNarrow(const uint8_t* block, std::size_t count) {
  const std::size_t words = (count + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t structural = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const std::size_t at = w * 64 + part * 16;
      if (at >= count) break;
      structural |= static_cast<uint64_t>(buildSixteen(block + at).structural) << (part * 16);
    }
    bits_[Structural][w] = structural;
  }
  clearAfter(count, words, Structural, Structural + 1);
}

void BlockBits::buildNarrow(const uint8_t* block, std::size_t count) {
  std::size_t words = (count + 63) / 64;
  buildNarrowWords(block, count, words);
  clearAfter(count, words, 0, ClassCount);
}

namespace {

#if !defined(__SSE2__)
// Whether byte b is of a Free Pascal class, for the narrow build.
bool ofFreePascalClass(int c, uint8_t b) {
  const bool word = byte_classes::continuesWord(b);
  const bool lineEnd = b == '\r' || b == '\n';
  switch (c) {
    case WordByte:
      return word;
    case FreePascalCode:
      return word || b == '$' || b == '%' || b == '&' || b == '(' || b == '/' || b == '{' ||
             b == '\'';
    case FreePascalBrace:
      return b == '{' || b == '}';
    case FreePascalParen:
      return b == '(' || b == '*' || b == ')';
    case FreePascalLine:
      return lineEnd;
    case FreePascalQuoted:
      return lineEnd || b == '\'';
    default:
      return false;
  }
}
#else
// The word bytes and the Free Pascal classes of 16 bytes, one mask of 16 bits each, in the
// order of their classes.
inline void freePascalSixteen(const uint8_t* bytes, uint32_t (&masks)[AllClasses]) {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto is = [&b](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
  const __m128i letter = inRange(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 26);
  const __m128i word = _mm_or_si128(letter, _mm_or_si128(inRange(b, '0', 10), is('_')));
  const __m128i open = is('{');
  const __m128i quote = is('\'');
  const __m128i lineEnd = _mm_or_si128(is('\r'), is('\n'));
  // "$", "%" and "&" are 0x24 to 0x26.
  const __m128i codeOnly = _mm_or_si128(_mm_or_si128(inRange(b, '$', 3), is('(')),
                                        _mm_or_si128(is('/'), _mm_or_si128(open, quote)));
  const auto bitsOf = [](__m128i lanes) { return static_cast<uint32_t>(_mm_movemask_epi8(lanes)); };
  masks[WordByte] = bitsOf(word);
  masks[FreePascalCode] = bitsOf(_mm_or_si128(word, codeOnly));
  masks[FreePascalBrace] = bitsOf(_mm_or_si128(open, is('}')));
  masks[FreePascalParen] = bitsOf(_mm_or_si128(_mm_or_si128(is('('), is('*')), is(')')));
  masks[FreePascalLine] = bitsOf(lineEnd);
  masks[FreePascalQuoted] = bitsOf(_mm_or_si128(lineEnd, quote));
}
#endif

}  // namespace

void BlockBits::buildFreePascalNarrow(const uint8_t* block, std::size_t count) {
  std::size_t words = (count + 63) / 64;
#if defined(__SSE2__)
  // One pass over the block, 16 bytes at a time; the bytes read past its end are cleared below.
  for (std::size_t w = 0; w < words; ++w) {
    uint64_t found[AllClasses] = {};
    for (std::size_t part = 0; part < 4; ++part) {
      uint32_t masks[AllClasses];
      freePascalSixteen(block + w * 64 + part * 16, masks);
      for (int c = 0; c < AllClasses; ++c)
        found[c] |= static_cast<uint64_t>(masks[c]) << (part * 16);
    }
    for (int c = 0; c < AllClasses; ++c) bits_[c][w] = found[c];
  }
#else
  for (int c = 0; c < AllClasses; ++c) {
    for (std::size_t w = 0; w < words; ++w) {
      uint64_t found = 0;
      for (std::size_t i = 0; i < 64 && w * 64 + i < count; ++i)
        found |= static_cast<uint64_t>(ofFreePascalClass(c, block[w * 64 + i])) << i;
      bits_[c][w] = found;
    }
  }
#endif
  clearAfter(count, words, 0, AllClasses);
}

void BlockBits::buildFreePascal(const uint8_t* block, std::size_t count) {
#if defined(__x86_64__)
  if (processor::hasAvx2()) {
    std::size_t words = (count + 63) / 64;
    buildFreePascalWide(block, words, bits_);
    clearAfter(count, words, 0, AllClasses);
    return;
  }
#endif
  buildFreePascalNarrow(block, count);
}

}  // namespace block_bits
