// The two printers as output devices. Both write the listing to the printer channel unchanged,
// eject a page with a form feed and close the channel at the end; they differ in the stream that
// prepares the printer and in how emphasis is switched.
#pragma once

#include "devices/output_device.h"
#include "devices/printer.h"
#include "devices/printer_commands.h"
#include "support/given_name.h"

// What a printer needs to know of the run.
struct PrinterSettings {
  GivenName outputName;
  // The output must not be one of the sources the listing reads.
  GivenName sourcePattern;
  bool condensed = false;
};

class PrinterDevice : public OutputDevice {
 public:
  // emphasisOn and emphasisOff must send exactly `on` and `off`.
  PrinterDevice(const PrinterSettings& settings, printer_commands::CommandBytes on,
                printer_commands::CommandBytes off)
      : settings_(settings), on_(on), off_(off) {}

  std::optional<Fatal> open() final;
  void write(std::string_view text) final { dos::channelWrite(printer_.channel(), text); }
  // The emphasis commands and the word in one statement.
  void writeEmphasised(std::string_view word) final;
  void writeMarked(std::string_view text, const EmphasisedSpan* spans, std::size_t count) final;
  void pageEject() final;
  void finish() final { printer_.close(); }
  bool isOwnOutput(uint64_t device, uint64_t inode) const final {
    return printer_.holdsFile(device, inode);
  }

 protected:
  // The commands that prepare the printer, once the channel is open.
  virtual void sendOpenStream(bool condensed) = 0;
  dos::TextChannel& channel() { return printer_.channel(); }

 private:
  Fatal openFailure(uint8_t code) const;

  // The most bytes copyMarked writes past the end of what it copies.
  static constexpr std::size_t CopyOvershoot = 32;
  // Copies text with its spans emphasised straight into the disk buffer, which has room.
  void copyMarked(std::string_view text, const EmphasisedSpan* spans, std::size_t count);

  PrinterSettings settings_;
  Printer printer_;
  printer_commands::CommandBytes on_, off_;
};

// Emphasis is double-strike.
class EpsonDevice final : public PrinterDevice {
 public:
  explicit EpsonDevice(const PrinterSettings& settings)
      : PrinterDevice(settings, printer_commands::doubleStrikeOn(),
                      printer_commands::doubleStrikeOff()) {}
  void emphasisOn() override;
  void emphasisOff() override;

 private:
  void sendOpenStream(bool condensed) override;
};

// Emphasis switches between two font slots, loaded at the open.
class PageprinterDevice final : public PrinterDevice {
 public:
  explicit PageprinterDevice(const PrinterSettings& settings);
  void emphasisOn() override;
  void emphasisOff() override;

 private:
  void sendOpenStream(bool condensed) override;
};
