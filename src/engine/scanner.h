// The source scanner: cuts the bytes of one open source file into words and single bytes, and
// recognises the reserved words.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"
#include "platform/short_string.h"

enum class TokenClass : uint8_t { Reserved = 0, Plain = 1, EndOfSource = 2 };

namespace scanner {

constexpr uint16_t SourceBlockSize = 2048;

dos::ByteFile& sourceFile();
// Ready for a newly opened sourceFile: bufferPos := 0, sourceEnded := the given value.
void startFile(bool endedAlready);
void clearLexicalState();  // inString and inComment cleared

void fetchChar();
void readWord();
void classifyWord();
void nextToken();

const String255& tokenText();
TokenClass tokenClass();
bool sourceEnded();
bool inComment();
bool inString();

}  // namespace scanner
