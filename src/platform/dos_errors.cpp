// Placeholder until the DOS services land.
#include "platform/dos_errors.h"

namespace dos {
uint8_t openErrorCode(int) { return 5; }
uint8_t readErrorCode(int) { return 100; }
uint8_t diskWriteErrorCode(int) { return 101; }
uint8_t deviceWriteErrorCode(int) { return 162; }
}  // namespace dos
