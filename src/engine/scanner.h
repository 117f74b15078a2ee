// The source scanner: cuts the bytes of one open source file into words and single bytes, and
// recognises the reserved words.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/dialect.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

enum class TokenClass : uint8_t { Reserved = 0, Plain = 1, EndOfSource = 2 };

namespace scanner {

constexpr uint16_t SourceBlockSize = 2048;

dos::ByteFile& sourceFile();
// Ready for a newly opened sourceFile: bufferPos := 0, sourceEnded := the given value.
// The file is scanned by the Turbo Pascal rules unless setDialect chooses others.
void startFile(bool endedAlready);
void setDialect(Dialect dialect);
Dialect dialect();
// Before the first fetch of a file: reads its first blocks, up to dialect::ModeLookLength bytes,
// ahead and tells whether they hold a mode directive. The bytes are handed on as usual.
bool lookForModeDirective();
void clearLexicalState();  // inString and inComment cleared

void fetchChar();
void readWord();
void classifyWord();
// The next word (Reserved or Plain), single byte (Plain) or EndOfSource. A word longer than 255
// bytes loses nothing: it comes as Plain tokens of at most 255 bytes each, never Reserved.
void nextToken();

// The listing's way through a file: each piece is either a run of consecutive Plain tokens
// joined (tokenClass Plain), one Reserved token, or EndOfSource. Writing the pieces one after
// another, each Reserved one between emphasis requests, gives exactly what writing every token
// of nextToken gives, with the same block reads at the same points, in fewer output statements.
// pieceText stays valid until the next call.
void nextPiece();
std::string_view pieceText();

const String255& tokenText();
TokenClass tokenClass();
bool sourceEnded();
bool inComment();
bool inString();

}  // namespace scanner
