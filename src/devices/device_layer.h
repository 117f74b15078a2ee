// The device glue: what each step of a run does on the display and on each printer.
#pragma once

namespace device_layer {

void openOutput();
void emphasisOn();
void emphasisOff();
void pageEject();
void finishOutput();

}  // namespace device_layer
