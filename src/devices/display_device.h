// The display as output device: emphasis is high intensity, in the modes without colour.
#pragma once

#include "devices/output_device.h"

class DisplayDevice final : public OutputDevice {
 public:
  std::optional<Fatal> open() override;
  void write(std::string_view text) override;
  void emphasisOn() override;
  void emphasisOff() override;
  // The whole text in one drawing, the spans in high intensity.
  void writeMarked(std::string_view text, const EmphasisedSpan* spans, std::size_t count) override;
  // Only where the screen's renderer shows attributes: a transcript without them shows none.
  bool showsEmphasis() const override;
  void pageEject() override {}
  void finish() override;
};
