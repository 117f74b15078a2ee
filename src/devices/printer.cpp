#include "devices/printer.h"

#include <sys/stat.h>

#include "platform/dos_errors.h"
#include "support/file_helpers.h"

void Printer::recordIdentity() {
  identityKnown_ = false;
  if (channel_.device != 0 || channel_.inode != 0) {
    device_ = channel_.device;
    inode_ = channel_.inode;
    identityKnown_ = true;
    return;
  }
  struct stat status;
  if (channel_.descriptor >= 0 && fstat(channel_.descriptor, &status) == 0) {
    device_ = status.st_dev;
    inode_ = status.st_ino;
    identityKnown_ = true;
  }
}

bool Printer::holdsFile(uint64_t device, uint64_t inode) const {
  return open_ && identityKnown_ && device == device_ && inode == inode_;
}

uint8_t Printer::open(std::string_view name) {
  identityKnown_ = false;
  if (name.empty()) name = "PRN";
  uint8_t code = file_helpers::openTextForWriting(channel_, name);
  open_ = code == 0;
  if (open_) recordIdentity();
  return code;
}

void Printer::close() {
  if (open_) dos::closeTextChannel(channel_);
  open_ = false;
  identityKnown_ = false;
}
