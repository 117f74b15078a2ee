#include "engine/scanner.h"

#include <cstring>
#include <string_view>

#include "engine/block_bits.h"
#include "engine/byte_classes.h"
#include "engine/reserved_words.h"

namespace {

using byte_classes::continuesWord;
using byte_classes::startsWord;

}  // namespace

// The next block, where it lies in the file's read-ahead unless it is copied into the buffer;
// false when the file has ended or the read failed.
bool Scanner::readNextBlock(bool inPlace) {
  if (ahead_ == Ahead::Held) {
    ahead_ = Ahead::Nothing;
    block_ = aheadBuffer_;
    bufferCount_ = aheadCount_;
    return true;
  }
  if (ahead_ == Ahead::Failed) {
    ahead_ = Ahead::Nothing;
    readError_ = aheadError_;
    return false;
  }
  if (dos::atEndOfFile(file_)) return false;
  if (inPlace) {
    block_ = dos::readBlockInPlace(file_, buffer_, SourceBlockSize, bufferCount_);
  } else {
    dos::readBlock(file_, buffer_, SourceBlockSize, bufferCount_);
    block_ = buffer_;
  }
  if (uint8_t code = dos::ioResult(); code != 0) {
    readError_ = code;
    return false;
  }
  // A file that shrank after the end test delivers nothing: it has ended, and no byte of an
  // earlier block is handed on again.
  return bufferCount_ != 0;
}

inline void Scanner::fetch() {
  if (ended_) return;
  if (bufferPos_ == 0) {
    if (!readNextBlock()) {
      ended_ = true;
      return;
    }
    bufferPos_ = 1;
    buildBits();
  }
  currentChar_ = block_[bufferPos_ - 1];
  if (rules_ == Dialect::FreePascal) {
    free_pascal::step(freePascal_, currentChar_);
  } else {
    if (currentChar_ == '\'' && !commentOpen_) stringOpen_ = !stringOpen_;
    if ((currentChar_ == '{' || currentChar_ == '}') && !stringOpen_)
      commentOpen_ = currentChar_ == '{';
  }
  if (++bufferPos_ > bufferCount_) bufferPos_ = 0;
}

// Collects the word (or the next piece of a long word) that begins with currentChar. A token
// holds at most 255 bytes; when the word goes on beyond them, the rest is left for the next
// token.
inline void Scanner::collectWord() {
  text_.clear();
  text_.append(currentChar_);
  fetch();
  continueWord();
}

inline void Scanner::continueWord() {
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
  if (reserved_words::isReserved(rules_, text_.bytes(), text_.length()))
    latestClass_ = TokenClass::Reserved;
}

// The next token under Free Pascal's rules, when it is not a single byte; false when it is.
bool Scanner::nextFreePascalWord() {
  if (freePascal_.mode != free_pascal::Mode::Code) return false;
  switch (freePascal_.mark) {
    case free_pascal::Mark::Word:
      collectWord();
      classifyWord();
      return true;
    case free_pascal::Mark::EscapedWord:
      collectWord();
      return true;
    case free_pascal::Mark::Exponent:
      // An "e" after a number's digits: a word when a letter or "_" follows, else one byte.
      text_.clear();
      text_.append(currentChar_);
      fetch();
      if (ended_ || freePascal_.mode != free_pascal::Mode::Code ||
          freePascal_.mark != free_pascal::Mark::Word)
        return true;
      continueWord();
      classifyWord();
      return true;
    default:
      return false;
  }
}

// Makes buffer[at] the current byte, as fetching it would, with the lexical state after it.
void Scanner::becomeCurrent(std::size_t at, bool comment, bool string) {
  currentChar_ = block_[at];
  bufferPos_ = at + 1 == bufferCount_ ? 0 : static_cast<uint16_t>(at + 2);
  if (rules_ == Dialect::FreePascal) return;  // free_pascal::gather has moved their state
  commentOpen_ = comment;
  stringOpen_ = string;
}

// What gatherInBlock gathers, under the Free Pascal rules.
bool Scanner::gatherFreePascal(std::size_t start, std::size_t last) {
  std::size_t spans;
  std::size_t at = free_pascal::gather(block_, bits_, start, last, freePascal_, spans_, spans);
  if (at == start) return false;
  piece_ = std::string_view(reinterpret_cast<const char*>(block_ + start), at - start);
  spanCount_ = spans;
  latestClass_ = TokenClass::Plain;
  becomeCurrent(at, false, false);
  return true;
}

// Gathers, from the current byte on, the bytes of the tokens that lie wholly in the current
// block, with the reserved words among them as spans. It stops at the block's last byte, which
// only nextToken hands on, so that the next block is read exactly when nextToken would read it,
// and before a word that reaches that byte. Returns false when it gathered nothing: the next
// token is then left to nextToken.
bool Scanner::gatherInBlock() {
  using block_bits::Structural;
  const std::size_t last = bufferCount_ - 1u;  // the block's last byte
  const std::size_t start = bufferPos_ - 2u;   // the current byte
  if (rules_ == Dialect::FreePascal) return gatherFreePascal(start, last);
  const uint64_t* wordStarts = bits_.bits(block_bits::WordStart);
  std::size_t spans = 0;
  std::size_t stop = last;
  // A word that takes the last byte may go on in the next block: it is nextToken's.
  const std::size_t tailWord = bits_.lastWordStart(bufferCount_);
  // The current byte has been fetched: the state is the one after it. Unless it begins a word,
  // it is a token of its own, and gathering goes on after it. `at`: the first byte not yet
  // gathered; `comment` and `string`: the state before it.
  bool comment = commentOpen_, string = stringOpen_;
  std::size_t at = !comment && !string && startsWord(block_[start]) ? start : start + 1;
  for (;;) {
    // Every byte up to the one that closes is a token of its own and changes nothing.
    while (comment || string) {
      std::size_t mark = bits_.first(Structural, at, last);
      if (mark == last) goto lastByte;  // still open before the last byte
      at = mark + 1;
      if (block_[mark] == (comment ? '}' : '\'')) comment = string = false;
    }
    // Code up to the next byte that opens a comment or a string ("}" changes nothing here):
    // its words, each tested and written down, only a reserved one keeping its place, and the
    // single bytes between them.
    std::size_t codeEnd = bits_.first(Structural, at, last);
    while (codeEnd < last && block_[codeEnd] == '}')
      codeEnd = bits_.first(Structural, codeEnd + 1, last);
    const std::size_t wordsEnd = tailWord >= at && tailWord < codeEnd ? tailWord : codeEnd;
    std::size_t w = at / 64;
    uint64_t starts = wordStarts[w] & (~uint64_t{0} << (at % 64));
    for (;;) {
      while (starts == 0) {
        if (++w * 64 >= wordsEnd) goto codeDone;
        starts = wordStarts[w];
      }
      const std::size_t word = w * 64 + static_cast<std::size_t>(std::countr_zero(starts));
      if (word >= wordsEnd) break;
      starts &= starts - 1;
      // Only a word of at most 14 bytes can be reserved, so its length is read from the bits
      // of its next 55 bytes; only a reserved word keeps its entry.
      const std::size_t length = 1 + bits_.wordBytesFrom(word + 1);
      spans_[spans] = {static_cast<uint16_t>(word - start), static_cast<uint16_t>(length)};
      spans += reserved_words::isReserved(Dialect::TurboPascal, block_ + word, length);
    }
  codeDone:
    if (wordsEnd != codeEnd) {
      stop = tailWord;
      goto gathered;
    }
    if (codeEnd == last) break;
    comment = block_[codeEnd] == '{';
    string = !comment;
    at = codeEnd + 1;
  }
lastByte:
  // The last byte's state is the one after it, as fetching it leaves it.
  if (!comment && block_[last] == '\'') {
    string = !string;
  } else if (!string && (block_[last] == '{' || block_[last] == '}')) {
    comment = block_[last] == '{';
  }
gathered:
  if (stop == start) return false;
  piece_ = std::string_view(reinterpret_cast<const char*>(block_ + start), stop - start);
  spanCount_ = spans;
  latestClass_ = TokenClass::Plain;
  // A word's first letter leaves the state as it was: code.
  becomeCurrent(stop, stop == last && comment, stop == last && string);
  return true;
}

// The bits of the block in the buffer, of the classes the file's rules look for.
void Scanner::buildBits() {
  if (rules_ == Dialect::FreePascal) {
    bits_.buildFreePascal(block_, bufferCount_);
  } else {
    bits_.build(block_, bufferCount_);
  }
}

void Scanner::setDialect(Dialect dialect) {
  const bool changed = dialect != rules_;
  rules_ = dialect;
  // A block read ahead to choose the rules has its bits built anew for other rules.
  if (changed && !ended_ && bufferPos_ != 0) buildBits();
}

void Scanner::startFile(bool endedAlready) {
  bufferPos_ = 0;
  ended_ = endedAlready;
  wordGoesOn_ = false;
  readError_ = 0;
  rules_ = Dialect::TurboPascal;
  ahead_ = Ahead::Nothing;
}

bool Scanner::lookForModeDirective() {
  // The first block is read as the first fetch would read it, and the second after it; their
  // bytes are then handed on as if read when needed.
  if (ended_ || bufferPos_ != 0) return false;
  // Copied: reading the next block may refill the read-ahead it would lie in.
  if (!readNextBlock(false)) {
    ended_ = true;
    return false;
  }
  bufferPos_ = 1;
  buildBits();
  uint8_t look[dialect::ModeLookLength];
  std::size_t count = bufferCount_;
  std::memcpy(look, block_, count);
  if (bufferCount_ == SourceBlockSize && !dos::atEndOfFile(file_)) {
    dos::readBlock(file_, aheadBuffer_, SourceBlockSize, aheadCount_);
    if (uint8_t code = dos::ioResult(); code != 0) {
      ahead_ = Ahead::Failed;
      aheadError_ = code;
    } else if (aheadCount_ != 0) {
      ahead_ = Ahead::Held;
      std::memcpy(look + count, aheadBuffer_, aheadCount_);
      count += aheadCount_;
    }
  }
  return dialect::holdsModeDirective(look, count);
}

void Scanner::clearLexicalState() {
  stringOpen_ = false;
  commentOpen_ = false;
  freePascal_ = free_pascal::State{};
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
  if (rules_ == Dialect::FreePascal) {
    if (nextFreePascalWord()) return;
  } else if (!stringOpen_ && !commentOpen_ && startsWord(currentChar_)) {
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
  spanCount_ = 0;
}
