#include "support/file_helpers.h"

#include <string_view>

#include "platform/dos_paths.h"
#include "platform/dos_search.h"
#include "support/text_helpers.h"

namespace file_helpers {
namespace {

uint8_t lastCode = 0;

// Read access, other processes may not write.
constexpr uint8_t SourceOpenMode = 32;
// Every attribute bit: entries of every kind count for anyMatch.
constexpr uint8_t AnyEntry = 63;

struct CodeText {
  uint8_t code;
  std::string_view text;
};

constexpr CodeText KnownCodes[] = {
    {0, "No error"},
    {1, "Invalid DOS function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many files open"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
};

bool recordOutcome(uint8_t code) {
  lastCode = code;
  return lastCode == 0;
}

}  // namespace

String255 errorText(uint8_t code) {
  for (const CodeText& known : KnownCodes) {
    if (known.code == code) return String255(known.text);
  }
  return "Unknown error code #" + text_helpers::numberText(code);
}

String255 lastErrorText() {
  return errorText(lastCode);
}

uint8_t lastErrorCode() {
  return lastCode;
}

bool ioFailed() {
  return !recordOutcome(dos::ioResult());
}

bool anyMatch(std::string_view spec, std::string_view typed) {
  dos::SearchRecord record;
  dos::findFirst(spec, AnyEntry, record, typed);
  return recordOutcome(dos::dosError());
}

bool openTextForWriting(dos::TextChannel& channel, std::string_view name, std::string_view typed) {
  dos::createTextChannel(channel, name, typed);
  return recordOutcome(dos::ioResult());
}

bool openBytesForReading(dos::ByteFile& file, std::string_view name, uint16_t recordSize,
                         std::string_view typed) {
  dos::openByteFile(file, name, typed);
  // Set whether or not the open succeeded: later block reads count records of this size.
  file.recordSize = recordSize;
  return recordOutcome(dos::ioResult());
}

String255 directoryPart(std::string_view spec) {
  return dos::splitPath(spec).directory;
}

void initFileHelpers() {
  lastCode = 0;
  dos::setFileMode(SourceOpenMode);
}

}  // namespace file_helpers
