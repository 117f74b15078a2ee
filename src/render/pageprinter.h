// The IBM 3812 Pageprinter as quorlix drives it: PMP frames that load fonts into slots by name
// and select a slot, the ESC/P paper-motion commands, CR, LF, FF, BS and HT, and every other
// byte, control bytes among them, as text in the selected slot's font. PMP commands and ESC/P
// commands it does not act on are skipped and counted.
#pragma once

#include <string_view>

#include "render/printer_model.h"

namespace render {

class Pageprinter : public PrinterModel {
 public:
  // Cut sheets, the page length at power-on 11 inches whatever their size.
  static Carriage::Loading loading(const Paper&) {
    return {Carriage::Feed::CutSheets, 11 * UnitsPerInch};
  }

  Pageprinter(Carriage& carriage, Charset charset);

  void control(uint8_t byte) override;
  void escape(uint8_t command, const uint8_t* params, std::size_t count) override;
  void frame(const uint8_t* data, std::size_t kept, std::size_t declared) override;

 protected:
  CharStyle currentStyle() const override { return slots_[selected_]; }

 private:
  void initialise();

  CharStyle slots_[256];
  uint8_t selected_ = 0;
  int preparedSlot_ = -1;  // the slot a font name goes to, after a slot-prepare
};

}  // namespace render
