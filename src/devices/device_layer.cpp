// Placeholder until the device glue lands.
#include "devices/device_layer.h"

namespace device_layer {
void openOutput() {}
void emphasisOn() {}
void emphasisOff() {}
void pageEject() {}
void finishOutput() {}
}  // namespace device_layer
