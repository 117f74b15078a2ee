#include "engine/scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "engine/block_bits.h"
#include "engine/byte_classes.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/file_helpers.h"

namespace scanner {
namespace {

using byte_classes::continuesWord;
using byte_classes::startsWord;
using byte_classes::UpperForm;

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

// The table's entries grouped by length and first letter, each group in table order, so that a
// look-up compares only the few entries that can match and finds what a linear search finds.
struct WordBuckets {
  // Group of (length, letter): indexes first[length][letter] .. first[length][letter + 1] - 1
  // of `members`.
  uint8_t first[LongestReservedWord + 1][27]{};
  uint8_t members[ReservedWordCount]{};
};

constexpr WordBuckets Buckets = [] {
  WordBuckets buckets{};
  int next = 0;
  for (std::size_t length = 0; length <= LongestReservedWord; ++length) {
    for (int letter = 0; letter < 26; ++letter) {
      buckets.first[length][letter] = static_cast<uint8_t>(next);
      for (int i = 0; i < ReservedWordCount; ++i) {
        const std::string_view word = ReservedWordTable[i];
        if (word.size() == length && word[0] == 'A' + letter)
          buckets.members[next++] = static_cast<uint8_t>(i);
      }
    }
    buckets.first[length][26] = static_cast<uint8_t>(next);
  }
  return buckets;
}();

// Each entry's bytes packed into two little-endian words, zero beyond its length, so that a
// look-up compares a whole candidate at once.
struct PackedWord {
  uint64_t low, high;
};

constexpr std::array<PackedWord, ReservedWordCount> PackedWords = [] {
  std::array<PackedWord, ReservedWordCount> packed{};
  for (int i = 0; i < ReservedWordCount; ++i) {
    const std::string_view word = ReservedWordTable[i];
    for (std::size_t b = 0; b < word.size(); ++b) {
      uint64_t byte = static_cast<uint8_t>(word[b]);
      if (b < 8) {
        packed[i].low |= byte << (8 * b);
      } else {
        packed[i].high |= byte << (8 * (b - 8));
      }
    }
  }
  return packed;
}();

static_assert(std::endian::native == std::endian::little, "words are packed little-endian");

// Clearing bit 5 makes a-z capital and leaves the other bytes of a word (digits, "_") outside
// A-Z, so a masked word equals a packed entry exactly when its upper-case form is that entry.
constexpr uint64_t CapitalMask = 0xDFDF'DFDF'DFDF'DFDFull;

// The bytes of a word of 2 to 14 bytes; `bytes` must have 16 readable bytes.
inline bool isReservedWord(const uint8_t* bytes, std::size_t length) {
  if (length < 2 || length > LongestReservedWord) return false;
  uint8_t initial = UpperForm[bytes[0]];
  if (initial < 'A' || initial > 'Z') return false;
  int letter = initial - 'A';
  int first = Buckets.first[length][letter], end = Buckets.first[length][letter + 1];
  if (first == end) return false;
  uint64_t low, high;
  std::memcpy(&low, bytes, 8);
  std::memcpy(&high, bytes + 8, 8);
  low &= CapitalMask & (length >= 8 ? ~0ull : (1ull << (8 * length)) - 1);
  high &= CapitalMask & (length <= 8 ? 0ull : (1ull << (8 * (length - 8))) - 1);
  for (int m = first; m < end; ++m) {
    const PackedWord& word = PackedWords[Buckets.members[m]];
    if (word.low == low && word.high == high) return true;
  }
  return false;
}

// ---- Scanner state -------------------------------------------------------------------------

dos::ByteFile file;
// Room after the block, so that a word near its end can be read 16 bytes at a time.
static_assert(SourceBlockSize == block_bits::MaxBlock);
uint8_t sourceBuffer[SourceBlockSize + 16];
uint16_t bufferPos = 0;  // 1-based index of the next byte; 0: the block is used up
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
    block_bits::build(sourceBuffer, bufferCount);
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

// The latest piece (nextPiece): a stretch of sourceBuffer, or tokenText.
std::string_view piece;

// Makes sourceBuffer[at] the current byte, as fetching it would, with the lexical state after it.
void becomeCurrent(std::size_t at, bool comment, bool string) {
  currentChar = sourceBuffer[at];
  bufferPos = at + 1 == bufferCount ? 0 : static_cast<uint16_t>(at + 2);
  commentOpen = comment;
  stringOpen = string;
}

// The lexical state after a byte that follows code.
void enterFromCode(uint8_t byte, bool& comment, bool& string) {
  if (byte == '{') comment = true;
  if (byte == '\'') string = true;
}

// Gathers, from the current byte on, the bytes of consecutive plain tokens that lie wholly in the
// current block, or takes one reserved word. It stops at the block's last byte, which only
// nextToken hands on, so that the next block is read exactly when nextToken would read it.
// Returns false when it gathered nothing: the next token is then left to nextToken.
bool gatherInBlock() {
  const std::size_t last = bufferCount - 1u;  // the block's last byte
  const std::size_t start = bufferPos - 2u;   // the current byte
  std::size_t at = start;
  bool comment = commentOpen, string = stringOpen;
  while (at < last) {
    std::size_t next;
    if (comment || string) {
      // Every byte up to the one that closes is a token of its own and changes nothing.
      const uint8_t closer = comment ? '}' : '\'';
      const void* found = std::memchr(sourceBuffer + at + 1, closer, last - at);
      if (found == nullptr) {
        at = last;
        break;
      }
      next = static_cast<const uint8_t*>(found) - sourceBuffer;
      comment = string = false;
    } else if (startsWord(sourceBuffer[at])) {
      std::size_t end = block_bits::firstNonWord(at + 1);
      // A word that may go on in the next block, or a long one, is nextToken's.
      if (end > last || end - at > String255::capacity) break;
      if (isReservedWord(sourceBuffer + at, end - at)) {
        if (at > start) break;  // the plain bytes before it come first
        piece = std::string_view(reinterpret_cast<const char*>(sourceBuffer + at), end - at);
        latestClass = TokenClass::Reserved;
        enterFromCode(sourceBuffer[end], comment, string);
        becomeCurrent(end, comment, string);
        return true;
      }
      // The bytes after the word up to the next special one are single bytes of code.
      next = block_bits::firstSpecial(end, last);
      enterFromCode(sourceBuffer[next], comment, string);
    } else {
      // A single byte of code, and the bytes after it that begin nothing either.
      next = block_bits::firstSpecial(at + 1, last);
      enterFromCode(sourceBuffer[next], comment, string);
    }
    at = next;
  }
  if (at == start) return false;
  piece = std::string_view(reinterpret_cast<const char*>(sourceBuffer + start), at - start);
  latestClass = TokenClass::Plain;
  becomeCurrent(at, comment, string);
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
  if (isReservedWord(text.bytes(), text.length())) latestClass = TokenClass::Reserved;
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

void nextPiece() {
  if (!ended && !wordGoesOn && bufferPos != 0 && gatherInBlock()) return;
  nextToken();
  piece = text.view();
}

std::string_view pieceText() {
  return piece;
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
