#include "engine/scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "engine/block_bits.h"
#include "engine/byte_classes.h"
#include "engine/free_pascal_rules.h"
#include "engine/reserved_words.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/file_helpers.h"

namespace scanner {
namespace {

using byte_classes::continuesWord;
using byte_classes::startsWord;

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
// The rules the file is scanned by; under Free Pascal's, their state after currentChar.
Dialect rules = Dialect::TurboPascal;
free_pascal::State freePascal;

// The block after the first, read ahead to look for a mode directive: held until the first
// block is used up, or the failure of that read, reported only then.
uint8_t aheadBuffer[SourceBlockSize];
uint16_t aheadCount = 0;
enum class Ahead : uint8_t { Nothing, Held, Failed } ahead = Ahead::Nothing;
String255 aheadFailure;

inline bool isReservedWord(const uint8_t* bytes, std::size_t length) {
  return reserved_words::isReserved(rules, bytes, length);
}

String255 readFailure() {
  return file_helpers::lastErrorText() + ": " + command_line::sourceSpec();
}

// The next block into sourceBuffer; false when the file has ended.
bool readNextBlock() {
  if (ahead == Ahead::Held) {
    ahead = Ahead::Nothing;
    std::memcpy(sourceBuffer, aheadBuffer, aheadCount);
    bufferCount = aheadCount;
    return true;
  }
  if (ahead == Ahead::Failed) {
    ahead = Ahead::Nothing;
    driver::reportFatal(aheadFailure);
  }
  if (dos::atEndOfFile(file)) return false;
  dos::readBlock(file, sourceBuffer, SourceBlockSize, bufferCount);
  if (file_helpers::ioFailed()) driver::reportFatal(readFailure());
  // A file that shrank after the end test delivers nothing: it has ended, and no byte of an
  // earlier block is handed on again.
  return bufferCount != 0;
}

inline void fetch() {
  if (ended) return;
  if (bufferPos == 0) {
    if (!readNextBlock()) {
      ended = true;
      return;
    }
    bufferPos = 1;
    block_bits::build(sourceBuffer, bufferCount);
  }
  currentChar = sourceBuffer[bufferPos - 1];
  if (rules == Dialect::FreePascal) {
    free_pascal::step(freePascal, currentChar);
  } else {
    if (currentChar == '\'' && !commentOpen) stringOpen = !stringOpen;
    if ((currentChar == '{' || currentChar == '}') && !stringOpen) commentOpen = currentChar == '{';
  }
  if (++bufferPos > bufferCount) bufferPos = 0;
}

// Collects the word (or the next piece of a long word) that begins with currentChar. A token
// holds at most 255 bytes; when the word goes on beyond them, the rest is left for the next
// token.
inline void continueWord() {
  while (continuesWord(currentChar) && !ended) {
    if (text.full()) {
      wordGoesOn = true;
      return;
    }
    text.append(currentChar);
    fetch();
  }
}

inline void collectWord() {
  text.clear();
  text.append(currentChar);
  fetch();
  continueWord();
}

// The next token under Free Pascal's rules, when it is not a single byte; false when it is.
bool nextFreePascalWord() {
  if (freePascal.mode != free_pascal::Mode::Code) return false;
  switch (freePascal.mark) {
    case free_pascal::Mark::Word:
      collectWord();
      if (isReservedWord(text.bytes(), text.length())) latestClass = TokenClass::Reserved;
      return true;
    case free_pascal::Mark::EscapedWord:
      collectWord();
      return true;
    case free_pascal::Mark::Exponent:
      // An "e" after a number's digits: a word when a letter or "_" follows, else one byte.
      text.clear();
      text.append(currentChar);
      fetch();
      if (ended || freePascal.mode != free_pascal::Mode::Code ||
          freePascal.mark != free_pascal::Mark::Word)
        return true;
      continueWord();
      if (isReservedWord(text.bytes(), text.length())) latestClass = TokenClass::Reserved;
      return true;
    default:
      return false;
  }
}

// The latest piece (nextPiece): a stretch of sourceBuffer, or tokenText.
std::string_view piece;

// Makes sourceBuffer[at] the current byte, as fetching it would, with the lexical state after it.
void becomeCurrent(std::size_t at, bool comment, bool string) {
  currentChar = sourceBuffer[at];
  bufferPos = at + 1 == bufferCount ? 0 : static_cast<uint16_t>(at + 2);
  if (rules == Dialect::FreePascal) return;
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
bool gatherFreePascal(std::size_t start, std::size_t last) {
  bool reserved;
  std::size_t at = free_pascal::gather(sourceBuffer, start, last, freePascal, reserved);
  if (at == start) return false;
  piece = std::string_view(reinterpret_cast<const char*>(sourceBuffer + start), at - start);
  latestClass = reserved ? TokenClass::Reserved : TokenClass::Plain;
  becomeCurrent(at, false, false);
  return true;
}

bool gatherInBlock() {
  const std::size_t last = bufferCount - 1u;  // the block's last byte
  const std::size_t start = bufferPos - 2u;   // the current byte
  if (rules == Dialect::FreePascal) return gatherFreePascal(start, last);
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
  rules = Dialect::TurboPascal;
  ahead = Ahead::Nothing;
}

void setDialect(Dialect dialect) {
  rules = dialect;
}

Dialect dialect() {
  return rules;
}

bool lookForModeDirective() {
  // The first block is read as the first fetch would read it, and the second after it; their
  // bytes are then handed on as if read when needed. A failed read of the second is reported
  // when its bytes are needed, after the first block's are listed.
  if (ended || bufferPos != 0) return false;
  if (!readNextBlock()) {
    ended = true;
    return false;
  }
  bufferPos = 1;
  block_bits::build(sourceBuffer, bufferCount);
  static uint8_t look[dialect::ModeLookLength];
  std::size_t count = bufferCount;
  std::memcpy(look, sourceBuffer, count);
  if (bufferCount == SourceBlockSize && !dos::atEndOfFile(file)) {
    dos::readBlock(file, aheadBuffer, SourceBlockSize, aheadCount);
    if (file_helpers::ioFailed()) {
      ahead = Ahead::Failed;
      aheadFailure = readFailure();
    } else if (aheadCount != 0) {
      ahead = Ahead::Held;
      std::memcpy(look + count, aheadBuffer, aheadCount);
      count += aheadCount;
    }
  }
  return dialect::holdsModeDirective(look, count);
}

void clearLexicalState() {
  stringOpen = false;
  commentOpen = false;
  freePascal = free_pascal::State{};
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
  if (rules == Dialect::FreePascal) {
    if (nextFreePascalWord()) return;
  } else if (!stringOpen && !commentOpen && startsWord(currentChar)) {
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
  return rules == Dialect::FreePascal ? free_pascal::inComment(freePascal) : commentOpen;
}
bool inString() {
  return rules == Dialect::FreePascal ? freePascal.mode == free_pascal::Mode::Quoted : stringOpen;
}

}  // namespace scanner
