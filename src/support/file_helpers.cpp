#include "support/file_helpers.h"

#include "platform/dos_errors.h"
#include "platform/dos_paths.h"

namespace file_helpers {
namespace {

// Read access, other processes may not write.
constexpr uint8_t SourceOpenMode = 32;

}  // namespace

uint8_t openTextForWriting(dos::TextChannel& channel, std::string_view name) {
  dos::createTextChannel(channel, name);
  return dos::ioResult();
}

uint8_t openBytesForReading(dos::ByteFile& file, std::string_view name, uint16_t recordSize) {
  dos::openByteFile(file, name);
  // Set whether or not the open succeeded: later block reads count records of this size.
  file.recordSize = recordSize;
  return dos::ioResult();
}

String255 directoryPart(std::string_view path) {
  return dos::splitPath(path).directory;
}

void initFileHelpers() {
  dos::setFileMode(SourceOpenMode);
}

}  // namespace file_helpers
