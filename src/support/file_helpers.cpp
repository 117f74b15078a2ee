// Placeholder until the file helpers land.
#include "support/file_helpers.h"

namespace file_helpers {
String255 errorText(uint8_t) { return {}; }
String255 lastErrorText() { return {}; }
uint8_t lastErrorCode() { return 0; }
bool ioFailed() { return false; }
bool anyMatch(const String255&) { return false; }
bool openTextForWriting(dos::TextChannel&, const String255&) { return false; }
bool openBytesForReading(dos::ByteFile&, const String255&, uint16_t) { return false; }
ShortString<67> directoryPart(const String255&) { return {}; }
void initFileHelpers() {}
}  // namespace file_helpers
