#include "devices/display_device.h"

#include "platform/console.h"
#include "support/screen_kit.h"

std::optional<Fatal> DisplayDevice::open() {
  screen_kit::normalColours();
  console::clearWindow();
  return std::nullopt;
}

// A listed file's text is read as UTF-8; a sequence may go on in the next write.
void DisplayDevice::write(std::string_view text) {
  console::consoleWriteUtf8(text);
}

void DisplayDevice::emphasisOn() {
  screen_kit::highVideo();
}

// The console reads the text sixteen bytes at a time, past its end.
static_assert(MarkedTextSlack >= 16);

void DisplayDevice::writeMarked(std::string_view text, const EmphasisedSpan* spans,
                                std::size_t count) {
  const uint8_t emphasised = screen_kit::highVideoOf(console::textAttribute());
  console::consoleWriteUtf8Marked(text, spans, count, emphasised,
                                  screen_kit::lowVideoOf(emphasised));
}

bool DisplayDevice::showsEmphasis() const {
  return console::keepsAttributes();
}

void DisplayDevice::emphasisOff() {
  screen_kit::lowVideo();
}

void DisplayDevice::finish() {
  screen_kit::lowVideo();
}
