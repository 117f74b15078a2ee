#include "engine/scanner.h"

#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/block_classes.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/file_helpers.h"

namespace scanner {
namespace {

// ---- Byte classes --------------------------------------------------------------------------

// Upper-case form of a byte: a-z become A-Z, every other byte (128 and up too) stays.
constexpr std::array<uint8_t, 256> UpperForm = [] {
  std::array<uint8_t, 256> upper{};
  for (int b = 0; b < 256; ++b) upper[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  return upper;
}();

enum ByteClass : uint8_t { StartsWord = 1, ContinuesWord = 2 };

// A byte starts a word when its upper-case form is a letter, and continues one when that form
// is a letter, a digit or an underscore.
constexpr std::array<uint8_t, 256> ByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    uint8_t u = UpperForm[b];
    if (u >= 'A' && u <= 'Z') classes[b] = StartsWord | ContinuesWord;
    if ((u >= '0' && u <= '9') || u == '_') classes[b] = ContinuesWord;
  }
  return classes;
}();

inline bool startsWord(uint8_t b) {
  return ByteClasses[b] & StartsWord;
}
inline bool continuesWord(uint8_t b) {
  return ByteClasses[b] & ContinuesWord;
}

// ---- Reserved words ------------------------------------------------------------------------

constexpr std::string_view ReservedWordTable[] = {
    "ABSOLUTE",    "AND",        "ARRAY",     "BEGIN",     "CASE",  "CONST",
    "CONSTRUCTOR", "DESTRUCTOR", "DO",        "DOWNTO",    "ELSE",  "END",
    "EXTERNAL",    "FILE",       "FOR",       "FUNCTION",  "IF",    "IMPLEMENTATION",
    "IN",          "INLINE",     "INTERFACE", "INTERRUPT", "LABEL", "MOD",
    "NIL",         "NOT",        "OBJECT",    "OF",        "OR",    "PACKED",
    "PROCEDURE",   "PROGRAM",    "RECORD",    "REPEAT",    "SET",   "SHL",
    "SHR",         "STRING",     "THEN",      "TO",        "TYPE",  "UNIT",
    "UNTIL",       "USES",       "VAR",       "VIRTUAL",   "WHILE", "WITH",
    "XOR",
};
constexpr int ReservedWordCount = sizeof ReservedWordTable / sizeof ReservedWordTable[0];
static_assert(ReservedWordCount == 49);

constexpr std::size_t LongestReservedWord = 14;

// The table's entries by a hash of a word's length and its first and last bytes. No two entries
// share a slot, so a look-up compares the word with one entry at most and finds what a linear
// search of the table finds. A byte with bit 5 cleared equals a capital letter exactly when its
// upper-case form does, so the comparison masks that bit instead of mapping the bytes.
constexpr int HashSlots = 128;
constexpr std::size_t CompareWidth =
    16;  // bytes compared at once; the text must be readable so far

constexpr int hashSlot(std::size_t length, uint8_t first, uint8_t last) {
  return static_cast<int>((3 * (first & 0xDF) + 53 * (last & 0xDF) + 33 * length) &
                          (HashSlots - 1));
}

struct HashedTable {
  // The entry's upper-case bytes, zero after its end; an empty slot has length 0.
  alignas(16) uint8_t word[HashSlots][CompareWidth];
  uint8_t length[HashSlots];
  // For each length, 0xDF for the bytes of a word of that length and 0 after them.
  alignas(16) uint8_t keep[LongestReservedWord + 1][CompareWidth];
};

constexpr HashedTable Hashed = [] {
  HashedTable hashed{};
  for (int i = 0; i < ReservedWordCount; ++i) {
    const std::string_view word = ReservedWordTable[i];
    int slot = hashSlot(word.size(), static_cast<uint8_t>(word.front()),
                        static_cast<uint8_t>(word.back()));
    if (hashed.length[slot] != 0) throw "two reserved words share a hash slot";
    hashed.length[slot] = static_cast<uint8_t>(word.size());
    for (std::size_t j = 0; j < word.size(); ++j)
      hashed.word[slot][j] = static_cast<uint8_t>(word[j]);
  }
  for (std::size_t length = 0; length <= LongestReservedWord; ++length)
    for (std::size_t j = 0; j < length; ++j) hashed.keep[length][j] = 0xDF;
  return hashed;
}();

// `text` is readable for CompareWidth bytes.
inline bool isReservedWord(const uint8_t* text, std::size_t length) {
  if (length == 0 || length > LongestReservedWord) return false;
  int slot = hashSlot(length, text[0], text[length - 1]);
#if defined(__SSE2__)
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i*>(Hashed.keep[length]));
  __m128i word = _mm_load_si128(reinterpret_cast<const __m128i*>(Hashed.word[slot]));
  bool same = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, keep), word)) == 0xFFFF;
  return same & (Hashed.length[slot] == length);
#else
  if (Hashed.length[slot] != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if ((text[i] & Hashed.keep[length][i]) != Hashed.word[slot][i]) return false;
  return true;
#endif
}

bool isReservedWord(const String255& text) {
  return isReservedWord(text.bytes(), text.length());
}

// ---- Scanner state -------------------------------------------------------------------------

dos::ByteFile file;
// The block, and room after it for the reserved-word comparison to read a whole width.
uint8_t sourceBuffer[SourceBlockSize + CompareWidth];
uint64_t blocksRead = 0;  // tells the byte classes of the current block from an earlier one's
uint16_t bufferPos = 0;   // 1-based index of the next byte; 0: the block is used up
uint16_t bufferCount = 0;
uint8_t currentChar = 0;
bool ended = true;
bool commentOpen = false;
bool stringOpen = false;
String255 text;
TokenClass latestClass = TokenClass::EndOfSource;
// The latest token holds 255 bytes of a word that goes on: the next token is its next piece.
bool wordGoesOn = false;

[[noreturn]] void readFailed() {
  driver::reportFatal(file_helpers::lastErrorText() + ": " + command_line::sourceSpec());
}

inline void fetch() {
  if (ended) return;
  if (bufferPos == 0) {
    if (dos::atEndOfFile(file)) {
      ended = true;
      return;
    }
    dos::readBlock(file, sourceBuffer, SourceBlockSize, bufferCount);
    if (file_helpers::ioFailed()) readFailed();
    // A file that shrank after the end test delivers nothing: it has ended, and no byte of an
    // earlier block is handed on again.
    if (bufferCount == 0) {
      ended = true;
      return;
    }
    bufferPos = 1;
    ++blocksRead;
  }
  currentChar = sourceBuffer[bufferPos - 1];
  if (currentChar == '\'' && !commentOpen) stringOpen = !stringOpen;
  if ((currentChar == '{' || currentChar == '}') && !stringOpen) commentOpen = currentChar == '{';
  if (++bufferPos > bufferCount) bufferPos = 0;
}

// Collects the word (or the next piece of a long word) that begins with currentChar. A token
// holds at most 255 bytes; when the word goes on beyond them, the rest is left for the next
// token.
inline void collectWord() {
  text.clear();
  text.append(currentChar);
  fetch();
  while (continuesWord(currentChar) && !ended) {
    if (text.full()) {
      wordGoesOn = true;
      return;
    }
    text.append(currentChar);
    fetch();
  }
}

// The bytes of the latest run (nextRun), or of the latest token when it came alone.
std::string_view run;

// The byte classes of the current block, made when a run first needs them.
block_classes::Masks masks;
uint64_t maskedBlock = 0;  // blocksRead when the masks were made; 0: none yet

// Hands on, from the current block alone, what a series of nextToken calls would: a run of
// consecutive plain tokens (true, `run` set), or a reserved word (true, tokenText set). Gives
// false, with the state untouched, when the next token needs a block read (or the end-of-file
// test) before it is complete; nextToken then makes it, so every read and every failure comes
// after exactly the bytes it comes after token by token.
//
// `at` is the index of currentChar, and the flags tell the state after it, as after a fetch.
// Inside a comment or a string literal, and between words outside them, every byte is a token
// of its own, so the scan steps from one byte that changes something to the next.
bool scanWithinBlock() {
  if (ended || wordGoesOn || bufferPos == 0) return false;
  if (maskedBlock != blocksRead) {
    block_classes::computeMasks(sourceBuffer, bufferCount, masks);
    maskedBlock = blocksRead;
  }
  const uint8_t* block = sourceBuffer;
  const int count = bufferCount;
  const int last = count - 1;  // the token at `last` needs the next block's first byte
  int at = bufferPos - 2;
  const int start = at;
  bool inStringNow = stringOpen;
  bool inCommentNow = commentOpen;
  bool reserved = false;
  while (at < last) {
    if (inCommentNow || inStringNow) {
      // Nothing up to the closing byte changes the state; fetching it ends the comment or string.
      int closing = block_classes::nextSet(inCommentNow ? masks.closeBrace : masks.quote, at + 1);
      if (closing > last) {
        at = last;
        break;
      }
      at = closing;
      inCommentNow = inStringNow = false;
      continue;
    }
    if (startsWord(block[at])) {
      int end = block_classes::nextClear(masks.wordChar, at + 1);
      if (end > last) break;  // the word may go on in the next block
      bool isReserved = isReservedWord(block + at, static_cast<std::size_t>(end - at));
      if (isReserved && at > start) break;  // the run so far first; the word comes next
      if (isReserved) {
        text.assign(std::string_view(reinterpret_cast<const char*>(block + at),
                                     static_cast<std::size_t>(end - at)));
        reserved = true;
      }
      at = end;
      uint8_t fetched = block[at];
      if (fetched == '\'') inStringNow = true;
      if (fetched == '{') inCommentNow = true;
      if (reserved || inStringNow || inCommentNow || at == last) {
        if (reserved) break;
        continue;
      }
    }
    // A single byte outside comments and strings, and more of them up to the next letter, quote
    // or "{" (a "}" here changes nothing).
    int next = block_classes::nextSet(masks.codeSignal, at + 1);
    if (next > last) {
      at = last;
      break;
    }
    at = next;
    uint8_t fetched = block[at];
    if (fetched == '\'') inStringNow = true;
    if (fetched == '{') inCommentNow = true;
  }
  if (at == start) return false;
  currentChar = block[at];
  bufferPos = static_cast<uint16_t>(at + 2 > count ? 0 : at + 2);
  stringOpen = inStringNow;
  commentOpen = inCommentNow;
  if (reserved) {
    latestClass = TokenClass::Reserved;
    run = text.view();
  } else {
    latestClass = TokenClass::Plain;
    run = std::string_view(reinterpret_cast<const char*>(block + start),
                           static_cast<std::size_t>(at - start));
  }
  return true;
}

}  // namespace

dos::ByteFile& sourceFile() {
  return file;
}

void startFile(bool endedAlready) {
  bufferPos = 0;
  ended = endedAlready;
  wordGoesOn = false;
}

void clearLexicalState() {
  stringOpen = false;
  commentOpen = false;
}

void fetchChar() {
  fetch();
}

void readWord() {
  collectWord();
}

void classifyWord() {
  if (isReservedWord(text)) latestClass = TokenClass::Reserved;
}

void nextToken() {
  latestClass = TokenClass::Plain;
  if (ended) {
    latestClass = TokenClass::EndOfSource;
    return;
  }
  if (wordGoesOn) {
    // A further piece of a word longer than 255 bytes: always plain.
    wordGoesOn = false;
    collectWord();
    return;
  }
  if (!stringOpen && !commentOpen && startsWord(currentChar)) {
    collectWord();
    classifyWord();
    return;
  }
  text.clear();
  text.append(currentChar);
  fetch();
}

void nextRun() {
  if (scanWithinBlock()) return;
  nextToken();
  run = text.view();
}

std::string_view runText() {
  return run;
}

const String255& tokenText() {
  return text;
}
TokenClass tokenClass() {
  return latestClass;
}
bool sourceEnded() {
  return ended;
}
bool inComment() {
  return commentOpen;
}
bool inString() {
  return stringOpen;
}

}  // namespace scanner
