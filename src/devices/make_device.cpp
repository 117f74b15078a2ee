/*
 * Picks the device class by kind; the display case leaves the switch for the final return, so the
 * printer settings never reach that device.
 */
#include "devices/make_device.h"

#include "devices/display_device.h"

std::unique_ptr<OutputDevice> makeDevice(DeviceKind kind, const PrinterSettings& printer) {
  switch (kind) {
    case DeviceKind::Epson:
      return std::make_unique<EpsonDevice>(printer);
    case DeviceKind::Ibm3812:
      return std::make_unique<PageprinterDevice>(printer);
    case DeviceKind::Display:
      break;
  }
  return std::make_unique<DisplayDevice>();
}
