// The source scanner: cuts the bytes of one open source file into words and single bytes, and
// recognises the reserved words. It owns the file and its buffers; one scanner serves a whole
// run, one file after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/output_device.h"
#include "engine/block_bits.h"
#include "engine/dialect.h"
#include "engine/free_pascal_rules.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

enum class TokenClass : uint8_t { Reserved = 0, Plain = 1, EndOfSource = 2 };

class Scanner {
 public:
  static constexpr uint16_t SourceBlockSize = 2048;

  dos::ByteFile& sourceFile() { return file_; }
  // Ready for a newly opened sourceFile: bufferPos := 0, sourceEnded := the given value.
  // The file is scanned by the Turbo Pascal rules unless setDialect chooses others.
  void startFile(bool endedAlready);
  void setDialect(Dialect dialect);
  Dialect dialect() const { return rules_; }
  // Before the first fetch of a file: reads its first blocks, up to dialect::ModeLookLength
  // bytes, ahead and tells whether they hold a mode directive. The bytes are handed on as usual,
  // and a failed read among them is reported where it would be without the look.
  bool lookForModeDirective();
  void clearLexicalState();  // inString and inComment cleared
  // Whether the pieces' reserved words are looked for (at start-up they are). Without them a
  // piece of tokens carries no spans: for a device that shows no emphasis. Lone tokens are
  // classified as ever.
  void findReservedWords(bool find);

  void fetchChar() { fetch(); }
  // The next word (Reserved or Plain), single byte (Plain) or EndOfSource. A word longer than 255
  // bytes loses nothing: it comes as Plain tokens of at most 255 bytes each, never Reserved.
  void nextToken();

  // The listing's way through a file: each piece is either a run of consecutive tokens joined
  // (tokenClass Plain), the reserved words among them given as spans, or one Reserved token, or
  // EndOfSource. Writing the pieces one after another, each span and each Reserved piece
  // between emphasis requests, gives exactly what writing every token of nextToken gives, with
  // the same block reads at the same points, in fewer output statements. pieceText and
  // pieceSpans stay valid until the next call; a span of a short word has 16 readable bytes.
  void nextPiece();
  // The piece lies in the block, which may be read block_bits::Overrun bytes beyond its end, as
  // OutputDevice::writeMarked may read: every piece but a lone token.
  bool pieceInBlock() const { return pieceInBlock_; }
  static_assert(block_bits::Overrun >= MarkedTextSlack);
  std::string_view pieceText() const { return piece_; }
  const EmphasisedSpan* pieceSpans() const { return spans_; }
  std::size_t pieceSpanCount() const { return spanCount_; }

  const String255& tokenText() const { return text_; }
  TokenClass tokenClass() const { return latestClass_; }
  bool sourceEnded() const { return ended_; }
  bool inComment() const {
    return rules_ == Dialect::FreePascal ? free_pascal::inComment(freePascal_) : commentOpen_;
  }
  bool inString() const {
    return rules_ == Dialect::FreePascal ? freePascal_.mode == free_pascal::Mode::Quoted
                                         : stringOpen_;
  }
  // 0, or the DOS code of the block read that failed. The source has then ended, and the token
  // being read when it failed is incomplete: it is not to be written.
  uint8_t readError() const { return readError_; }

 private:
  void fetch();
  bool readNextBlock(bool inPlace = true);
  void buildBits();
  void collectWord();
  void continueWord();
  void classifyWord();
  bool nextFreePascalWord();
  void becomeCurrent(std::size_t at, bool comment, bool string);
  bool gatherInBlock();
  bool gatherFreePascal(std::size_t start, std::size_t last);

  dos::ByteFile file_;
  // Room after the block for the bits' whole 64-byte words, and so that a word near its end can
  // be read 16 bytes at a time.
  static_assert(SourceBlockSize == block_bits::MaxBlock && block_bits::Overrun >= 16 &&
                dos::ByteFile::ReadAheadSlack >= block_bits::Overrun);
  // The block being scanned: where it lies in the file's read-ahead, or a copy in buffer_ or
  // aheadBuffer_.
  const uint8_t* block_ = buffer_;
  uint8_t buffer_[SourceBlockSize + block_bits::Overrun] = {};
  block_bits::BlockBits bits_;
  uint16_t bufferPos_ = 0;  // 1-based index of the next byte; 0: the block is used up
  uint16_t bufferCount_ = 0;
  uint8_t currentChar_ = 0;
  bool ended_ = true;
  bool commentOpen_ = false;
  bool stringOpen_ = false;
  uint8_t readError_ = 0;
  String255 text_;
  TokenClass latestClass_ = TokenClass::EndOfSource;
  // The latest token holds 255 bytes of a word that goes on: the next token is its next piece.
  bool wordGoesOn_ = false;
  // The latest piece (nextPiece): a stretch of the buffer, or the token text, and the reserved
  // words in it. Each is a word of at least two bytes with a byte after it: a block has room
  // for SourceBlockSize / 3 + 1 of them, and one more entry is written and dropped.
  std::string_view piece_;
  bool pieceInBlock_ = false;
  EmphasisedSpan spans_[SourceBlockSize / 3 + 2];
  std::size_t spanCount_ = 0;
  bool findReserved_ = true;
  // The rules the file is scanned by; under Free Pascal's, their state after currentChar.
  Dialect rules_ = Dialect::TurboPascal;
  free_pascal::State freePascal_;
  // The block after the first, read ahead to look for a mode directive: held until the first
  // block is used up, or the DOS code of that read's failure, reported only then.
  enum class Ahead : uint8_t { Nothing, Held, Failed } ahead_ = Ahead::Nothing;
  uint8_t aheadError_ = 0;
  uint16_t aheadCount_ = 0;
  uint8_t aheadBuffer_[SourceBlockSize + block_bits::Overrun] = {};
};
