#include "engine/scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "engine/block_bits.h"
#include "engine/byte_classes.h"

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

// The lexical state after a byte that follows code.
void enterFromCode(uint8_t byte, bool& comment, bool& string) {
  if (byte == '{') comment = true;
  if (byte == '\'') string = true;
}

}  // namespace

inline void Scanner::fetch() {
  if (ended_) return;
  if (bufferPos_ == 0) {
    if (dos::atEndOfFile(file_)) {
      ended_ = true;
      return;
    }
    dos::readBlock(file_, buffer_, SourceBlockSize, bufferCount_);
    if (uint8_t code = dos::ioResult(); code != 0) {
      readError_ = code;
      ended_ = true;
      return;
    }
    // A file that shrank after the end test delivers nothing: it has ended, and no byte of an
    // earlier block is handed on again.
    if (bufferCount_ == 0) {
      ended_ = true;
      return;
    }
    bufferPos_ = 1;
    bits_.build(buffer_, bufferCount_);
  }
  currentChar_ = buffer_[bufferPos_ - 1];
  if (currentChar_ == '\'' && !commentOpen_) stringOpen_ = !stringOpen_;
  if ((currentChar_ == '{' || currentChar_ == '}') && !stringOpen_)
    commentOpen_ = currentChar_ == '{';
  if (++bufferPos_ > bufferCount_) bufferPos_ = 0;
}

// Collects the word (or the next piece of a long word) that begins with currentChar. A token
// holds at most 255 bytes; when the word goes on beyond them, the rest is left for the next
// token.
inline void Scanner::collectWord() {
  text_.clear();
  text_.append(currentChar_);
  fetch();
  while (continuesWord(currentChar_) && !ended_) {
    if (text_.full()) {
      wordGoesOn_ = true;
      return;
    }
    text_.append(currentChar_);
    fetch();
  }
}

void Scanner::classifyWord() {
  if (isReservedWord(text_.bytes(), text_.length())) latestClass_ = TokenClass::Reserved;
}

// Makes buffer[at] the current byte, as fetching it would, with the lexical state after it.
void Scanner::becomeCurrent(std::size_t at, bool comment, bool string) {
  currentChar_ = buffer_[at];
  bufferPos_ = at + 1 == bufferCount_ ? 0 : static_cast<uint16_t>(at + 2);
  commentOpen_ = comment;
  stringOpen_ = string;
}

// Gathers, from the current byte on, the bytes of consecutive plain tokens that lie wholly in the
// current block, or takes one reserved word. It stops at the block's last byte, which only
// nextToken hands on, so that the next block is read exactly when nextToken would read it.
// Returns false when it gathered nothing: the next token is then left to nextToken.
bool Scanner::gatherInBlock() {
  const std::size_t last = bufferCount_ - 1u;  // the block's last byte
  const std::size_t start = bufferPos_ - 2u;   // the current byte
  std::size_t at = start;
  bool comment = commentOpen_, string = stringOpen_;
  while (at < last) {
    std::size_t next;
    if (comment || string) {
      // Every byte up to the one that closes is a token of its own and changes nothing.
      const uint8_t closer = comment ? '}' : '\'';
      const void* found = std::memchr(buffer_ + at + 1, closer, last - at);
      if (found == nullptr) {
        at = last;
        break;
      }
      next = static_cast<const uint8_t*>(found) - buffer_;
      comment = string = false;
    } else if (startsWord(buffer_[at])) {
      std::size_t end = bits_.firstNonWord(at + 1);
      // A word that may go on in the next block, or a long one, is nextToken's.
      if (end > last || end - at > String255::capacity) break;
      if (isReservedWord(buffer_ + at, end - at)) {
        if (at > start) break;  // the plain bytes before it come first
        piece_ = std::string_view(reinterpret_cast<const char*>(buffer_ + at), end - at);
        latestClass_ = TokenClass::Reserved;
        enterFromCode(buffer_[end], comment, string);
        becomeCurrent(end, comment, string);
        return true;
      }
      // The bytes after the word up to the next special one are single bytes of code.
      next = bits_.firstSpecial(end, last);
      enterFromCode(buffer_[next], comment, string);
    } else {
      // A single byte of code, and the bytes after it that begin nothing either.
      next = bits_.firstSpecial(at + 1, last);
      enterFromCode(buffer_[next], comment, string);
    }
    at = next;
  }
  if (at == start) return false;
  piece_ = std::string_view(reinterpret_cast<const char*>(buffer_ + start), at - start);
  latestClass_ = TokenClass::Plain;
  becomeCurrent(at, comment, string);
  return true;
}

void Scanner::startFile(bool endedAlready) {
  bufferPos_ = 0;
  ended_ = endedAlready;
  wordGoesOn_ = false;
  readError_ = 0;
}

void Scanner::clearLexicalState() {
  stringOpen_ = false;
  commentOpen_ = false;
}

void Scanner::nextToken() {
  latestClass_ = TokenClass::Plain;
  if (ended_) {
    latestClass_ = TokenClass::EndOfSource;
    return;
  }
  if (wordGoesOn_) {
    // A further piece of a word longer than 255 bytes: always plain.
    wordGoesOn_ = false;
    collectWord();
    return;
  }
  if (!stringOpen_ && !commentOpen_ && startsWord(currentChar_)) {
    collectWord();
    classifyWord();
    return;
  }
  text_.clear();
  text_.append(currentChar_);
  fetch();
}

void Scanner::nextPiece() {
  if (!ended_ && !wordGoesOn_ && bufferPos_ != 0 && gatherInBlock()) return;
  nextToken();
  piece_ = text_.view();
}
