// Placeholder until the DOS services land.
#include "platform/dos_files.h"

namespace dos {
uint8_t fileMode() { return 0; }
void setFileMode(uint8_t) {}
void openByteFile(ByteFile&, const ShortString<79>&) {}
void readBlock(ByteFile&, void*, uint16_t, uint16_t& got) { got = 0; }
bool atEndOfFile(ByteFile&) { return true; }
void closeByteFile(ByteFile&) {}
uint8_t ioResult() { return 0; }
void setIoResult(uint8_t) {}
}  // namespace dos
