// Placeholder until the scanner lands.
#include "engine/scanner.h"

namespace scanner {
namespace {
dos::ByteFile file;
String255 text;
}  // namespace
dos::ByteFile& sourceFile() { return file; }
void startFile(bool) {}
void clearLexicalState() {}
void fetchChar() {}
void readWord() {}
void classifyWord() {}
void nextToken() {}
const String255& tokenText() { return text; }
TokenClass tokenClass() { return TokenClass::EndOfSource; }
bool sourceEnded() { return true; }
bool inComment() { return false; }
bool inString() { return false; }
}  // namespace scanner
