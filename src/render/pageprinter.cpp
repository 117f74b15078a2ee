#include "render/pageprinter.h"

#include "render/pageprinter_font.h"

namespace render {

namespace {

constexpr uint8_t NameCommand = 0xFB;
constexpr uint8_t SlotSelectCommand = 0xD3;
constexpr uint8_t SlotPrepareCommand = 0xD4;
constexpr std::string_view InitName = "PMP.init";

}  // namespace

Pageprinter::Pageprinter(Carriage& carriage, Charset charset) : PrinterModel(carriage, charset) {
  initialise();
}

void Pageprinter::initialise() {
  for (CharStyle& slot : slots_) slot = pageprinterDefaultStyle();
  selected_ = 0;
  preparedSlot_ = -1;
  carriage_.reset();
}

// The 3812 acts on CR, LF, FF, BS and HT alone; it prints every other control byte as its code
// page 437 character.
void Pageprinter::control(uint8_t byte) {
  flushText();
  if (!paperControl(byte)) printable(byte);
}

void Pageprinter::escape(uint8_t command, const uint8_t* params, std::size_t count) {
  flushText();
  if (paperEscape(command, params, count)) return;
  if (command == '@') {
    initialise();
    return;
  }
  countUnknown();
}

void Pageprinter::frame(const uint8_t* data, std::size_t kept, std::size_t declared) {
  flushText();
  if (kept == declared && kept == 2 && data[0] == SlotSelectCommand) {
    selected_ = data[1];
    return;
  }
  if (kept == declared && kept == 2 && data[0] == SlotPrepareCommand) {
    preparedSlot_ = data[1];
    return;
  }
  if (kept == declared && kept >= 2 && data[0] == NameCommand && data[1] == kept - 2) {
    std::string_view name(reinterpret_cast<const char*>(data + 2), kept - 2);
    if (name == InitName) {
      initialise();
      return;
    }
    // A name after a slot-prepare loads that slot; the slot-select between them made it current.
    int slot = preparedSlot_ >= 0 ? preparedSlot_ : selected_;
    slots_[slot] = pageprinterFontStyle(name);
    preparedSlot_ = -1;
    return;
  }
  countUnknown();
}

}  // namespace render
