/*
 * Splits marked text into plain and emphasised writes; `at` holds the end of the last span, so
 * touching spans cause no empty write.
 */
#include "devices/output_device.h"

void OutputDevice::writeMarked(std::string_view text, const EmphasisedSpan* spans,
                               std::size_t count) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (spans[i].offset > at) write(text.substr(at, spans[i].offset - at));
    writeEmphasised(text.substr(spans[i].offset, spans[i].length));
    at = spans[i].offset + spans[i].length;
  }
  if (at < text.size()) write(text.substr(at));
}
