// The printer channel: opened on the output name, closed at the end, and what it is on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_channels.h"
#include "platform/short_string.h"

class Printer {
 public:
  // Opens the channel on `name` ("PRN" when it is empty): 0, or the DOS code of the failure (3
  // for a name longer than 255 bytes, refused whole: a shortened name could truncate a file that
  // nobody named).
  uint8_t open(std::string_view name);
  // Closes the channel if it is open; a failed close ends the run through the I/O check.
  void close();

  bool isOpen() const { return open_; }
  dos::TextChannel& channel() { return channel_; }
  // True when the open channel is the file with this Linux identity (the channel learns it when
  // it opens).
  bool holdsFile(uint64_t device, uint64_t inode) const;

 private:
  dos::TextChannel channel_;
  bool open_ = false;
};
