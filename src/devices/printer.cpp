/*
 * Records in open_ whether the channel opened, so that close() skips one that did not and
 * holdsFile() matches nothing while it is closed.
 */
#include "devices/printer.h"

#include "support/file_helpers.h"

bool Printer::holdsFile(uint64_t device, uint64_t inode) const {
  return open_ && device == channel_.device && inode == channel_.inode;
}

uint8_t Printer::open(std::string_view name) {
  if (name.empty()) name = "PRN";
  uint8_t code = file_helpers::openTextForWriting(channel_, name);
  open_ = code == 0;
  return code;
}

void Printer::close() {
  if (open_) dos::closeTextChannel(channel_);
  open_ = false;
}
