#include "engine/scanner.h"

#include <array>
#include <cstring>
#include <string_view>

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

bool isReservedWord(const String255& text) {
  std::size_t length = text.length();
  if (length == 0 || length > LongestReservedWord) return false;
  uint8_t initial = UpperForm[text[0]];
  if (initial < 'A' || initial > 'Z') return false;
  int letter = initial - 'A';
  int end = Buckets.first[length][letter + 1];
  for (int m = Buckets.first[length][letter]; m < end; ++m) {
    const std::string_view word = ReservedWordTable[Buckets.members[m]];
    std::size_t i = 1;
    while (i < length && UpperForm[text[i]] == static_cast<uint8_t>(word[i])) ++i;
    if (i == length) return true;
  }
  return false;
}

// ---- Scanner state -------------------------------------------------------------------------

dos::ByteFile file;
uint8_t sourceBuffer[SourceBlockSize];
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
