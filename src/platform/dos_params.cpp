// Placeholder until the DOS services land.
#include "platform/dos_params.h"

namespace dos {
void setArguments(int, const char* const*) {}
int paramCount() { return 0; }
String255 paramStr(int) { return {}; }
}  // namespace dos
