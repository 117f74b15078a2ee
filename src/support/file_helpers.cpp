#include "support/file_helpers.h"

#include "platform/dos_errors.h"
#include "platform/dos_paths.h"

namespace file_helpers {
namespace {

// Read access, other processes may not write.
constexpr uint8_t SourceOpenMode = 32;

}  // namespace

uint8_t openTextForWriting(dos::TextChannel& channel, const String255& name) {
  dos::createTextChannel(channel, name.view());
  return dos::ioResult();
}

uint8_t openBytesForReading(dos::ByteFile& file, const String255& name, uint16_t recordSize) {
  // Found names on Linux run to 255 bytes, so a path is held whole up to 255. A full string may
  // be one that joining cut short, which could name another file: it is refused, never opened.
  if (name.full()) {
    file.recordSize = recordSize;
    return dos::PathNotFound;
  }
  dos::openByteFile(file, name);
  // Set whether or not the open succeeded: later block reads count records of this size.
  file.recordSize = recordSize;
  return dos::ioResult();
}

ShortString<67> directoryPart(const String255& path) {
  return dos::splitPath(ShortString<79>(path)).directory;
}

void initFileHelpers() {
  dos::setFileMode(SourceOpenMode);
}

}  // namespace file_helpers
