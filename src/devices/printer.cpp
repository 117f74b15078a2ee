// The printer module: it owns the printer channel and the device kind, and hands each printer
// operation to its sender for the two printer kinds.
#include "devices/printer.h"

#include <sys/stat.h>

#include "devices/printer_commands.h"
#include "support/file_helpers.h"

namespace printer {

namespace {

dos::TextChannel channel;
DeviceKind kind = DeviceKind::Epson;
bool channelOpen = false;
// What the open channel is on Linux, so that the listing pass can pass over its own output.
bool identityKnown = false;
uint64_t openDevice = 0;
uint64_t openInode = 0;

bool isPrinter() {
  return kind != DeviceKind::Display;
}

void recordIdentity() {
  identityKnown = false;
  if (channel.device != 0 || channel.inode != 0) {
    openDevice = channel.device;
    openInode = channel.inode;
    identityKnown = true;
    return;
  }
  struct stat status;
  if (channel.descriptor >= 0 && fstat(channel.descriptor, &status) == 0) {
    openDevice = status.st_dev;
    openInode = status.st_ino;
    identityKnown = true;
  }
}

}  // namespace

DeviceKind deviceKind() {
  return kind;
}
void setDeviceKind(DeviceKind newKind) {
  kind = newKind;
}

dos::TextChannel& printerFile() {
  return channel;
}
bool printerIsOpen() {
  return channelOpen;
}

bool isPrinterFile(uint64_t device, uint64_t inode) {
  return channelOpen && identityKnown && device == openDevice && inode == openInode;
}

bool openPrinter(std::string_view spec, std::string_view typed) {
  identityKnown = false;
  if (spec.empty()) spec = typed = "PRN";
  channelOpen = file_helpers::openTextForWriting(channel, spec, typed);
  if (channelOpen) recordIdentity();
  return channelOpen;
}

void closePrinter() {
  if (channelOpen) dos::closeTextChannel(channel);
  channelOpen = false;
  identityKnown = false;
}

void printerInitialise() {
  if (kind == DeviceKind::Epson) printer_commands::sendInitialise();
  if (kind == DeviceKind::Ibm3812) printer_commands::sendPmpInit();
}

void printerFormFeed() {
  if (isPrinter()) printer_commands::sendFormFeed();
}
void printerPageLength(uint8_t lines) {
  if (isPrinter()) printer_commands::sendPageLength(lines);
}
void printerLineSpacing(uint8_t units) {
  if (isPrinter()) printer_commands::sendLineSpacing(units);
}
void printerSkipPerforation(uint8_t lines) {
  if (isPrinter()) printer_commands::sendSkipPerforation(lines);
}
void printerDoubleStrikeOn() {
  if (isPrinter()) printer_commands::sendDoubleStrikeOn();
}
void printerDoubleStrikeOff() {
  if (isPrinter()) printer_commands::sendDoubleStrikeOff();
}
void printerCondensedOn() {
  if (isPrinter()) printer_commands::sendCondensedOn();
}
void printerSuperscriptOn() {
  if (isPrinter()) printer_commands::sendSuperscriptOn();
}

void initPrinter() {
  kind = DeviceKind::Epson;
  channelOpen = false;
  identityKnown = false;
}

}  // namespace printer
