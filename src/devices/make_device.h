// The one place that turns a device kind into its device.
#pragma once

#include <memory>

#include "devices/output_device.h"
#include "devices/printer_devices.h"

// For the display the printer settings are not used.
std::unique_ptr<OutputDevice> makeDevice(DeviceKind kind, const PrinterSettings& printer);
