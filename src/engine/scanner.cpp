#include "engine/scanner.h"

#include <cstring>
#include <string_view>

#include "engine/block_bits.h"
#include "engine/byte_classes.h"
#include "engine/reserved_words.h"
#include "engine/turbo_pascal_rules.h"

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
  std::size_t at = free_pascal::gather(block_, bits_, start, last, freePascal_,
                                       findReserved_ ? spans_ : nullptr, spans);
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
  const std::size_t last = bufferCount_ - 1u;  // the block's last byte
  const std::size_t start = bufferPos_ - 2u;   // the current byte
  if (rules_ == Dialect::FreePascal) return gatherFreePascal(start, last);
  turbo_pascal::State state{commentOpen_, stringOpen_};
  std::size_t spans;
  const std::size_t stop = turbo_pascal::gather(block_, bits_, start, last, state,
                                                findReserved_ ? spans_ : nullptr, spans);
  if (stop == start) return false;
  piece_ = std::string_view(reinterpret_cast<const char*>(block_ + start), stop - start);
  spanCount_ = spans;
  latestClass_ = TokenClass::Plain;
  becomeCurrent(stop, state.comment, state.string);
  return true;
}

// The bits of the block in the buffer, of the classes the file's rules look for.
void Scanner::buildBits() {
  if (rules_ == Dialect::FreePascal) {
    bits_.buildFreePascal(block_, bufferCount_);
  } else if (findReserved_) {
    bits_.build(block_, bufferCount_);
  } else {
    bits_.buildMarks(block_, bufferCount_);  // all that gathering without words looks at
  }
}

void Scanner::findReservedWords(bool find) {
  const bool changed = find != findReserved_;
  findReserved_ = find;
  // A block already read has its bits built anew for the other way.
  if (changed && !ended_ && bufferPos_ != 0) buildBits();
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
  pieceInBlock_ = !ended_ && !wordGoesOn_ && bufferPos_ != 0 && gatherInBlock();
  if (pieceInBlock_) return;
  nextToken();
  piece_ = text_.view();
  spanCount_ = 0;
}
