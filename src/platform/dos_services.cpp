// Placeholder until the DOS services land.
#include "platform/dos_services.h"

namespace dos {
void initDosServices() {}
}  // namespace dos
