// The display as output device: emphasis is high intensity, in the modes without colour.
#pragma once

#include "devices/output_device.h"

class DisplayDevice final : public OutputDevice {
 public:
  std::optional<Fatal> open() override;
  void write(std::string_view text) override;
  void emphasisOn() override;
  void emphasisOff() override;
  // The whole text in one drawing, the spans in high intensity (the text may be read sixteen
  // bytes beyond its end, as writeMarked's always may).
  void writeMarked(std::string_view text, const EmphasisedSpan* spans, std::size_t count) override;
  void pageEject() override {}
  void finish() override;
};
