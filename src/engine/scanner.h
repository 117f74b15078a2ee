// The source scanner: cuts the bytes of one open source file into words and single bytes, and
// recognises the reserved words.
#pragma once

#include <cstdint>
#include <string_view>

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

// What a series of nextToken calls would give, with consecutive plain tokens of the current block
// joined: tokenClass is EndOfSource, Reserved (the word in tokenText and runText), or Plain with
// the bytes of one or more plain tokens in runText, valid until the next call. A token that needs
// a block read comes alone, after the run before it, so every read happens after exactly the
// bytes that nextToken would have handed on before it.
void nextRun();
std::string_view runText();

const String255& tokenText();
TokenClass tokenClass();
bool sourceEnded();
bool inComment();
bool inString();

}  // namespace scanner
