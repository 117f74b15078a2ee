// Text channels: output to a disk file or a DOS device (PRN, LPT1-3, NUL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/io_worker.h"
#include "platform/runtime.h"
#include "platform/short_string.h"

namespace dos {

struct TextChannel {
  TextChannel() = default;
  TextChannel(const TextChannel&) = delete;
  TextChannel& operator=(const TextChannel&) = delete;
  // An open channel is written out and closed, reporting nothing, so that whoever owns it may let
  // it go at any time (after the run's end has written it out already).
  ~TextChannel();

  int descriptor = -1;
  bool isOpen = false;
  bool isDiskFile = false;       // buffered; devices and pipes are written at every statement
  bool mayRaiseSigpipe = false;  // a pipe or socket: a write to a closed one gives EPIPE
  bool discardsOutput = false;   // /dev/null: a write there can neither fail nor be seen
  uint64_t device = 0;           // Linux identity of what was opened
  uint64_t inode = 0;
  static constexpr std::size_t BufferSize = 64 * 1024;
  // A disk file's buffer, once full, is written by `writer` while the other one fills: the same
  // bytes in the same writes, overlapped with the listing. The writer starts once the channel
  // has written TransfersBeforeBackground buffers itself.
  uint8_t buffers[2][BufferSize];
  uint8_t* buffer = buffers[0];  // the one being filled
  std::size_t buffered = 0;
  unsigned buffersWritten = 0;  // full buffers written out since the channel was opened
  IoWorker writer;
  TextChannel* nextOpen = nullptr;  // open channels, written out when the run ends
};

// Creates or truncates the named file, or opens the named device, for writing. PRN, LPT1, LPT2
// and LPT3 (any letter case, a trailing ":" allowed) are /dev/lp0, /dev/lp0, /dev/lp1 and
// /dev/lp2; NUL is /dev/null. Any other name is a path: an existing entry found ignoring case is
// opened and truncated, otherwise a file is created with its last component in small letters
// and permissions 0666 less the umask. An open channel is closed first. The outcome is read
// with ioResult (2, 3, 4 or 5; 3 for a name longer than MaxPathLength, which is never cut).
void createTextChannel(TextChannel& channel, std::string_view name);
// True for the names that createTextChannel opens as devices rather than as files.
bool isDeviceName(std::string_view name);
// One output statement: on a device or a pipe its bytes are written before it returns, on a
// disk file they are buffered. A failure ends the run through the I/O check: 101 on a disk
// file, 150 plus the critical-error number on a device or pipe, 103 when not open.
void writeStatement(TextChannel& channel, std::string_view text);
// A statement that leaves room in an open disk file's buffer is a copy into it; everything else
// (a device, a pending break, a statement that fills the buffer) is written as writeStatement
// says.
inline void channelWrite(TextChannel& channel, std::string_view text) {
  if (channel.isDiskFile && channel.isOpen && !runtime::stopRequested() &&
      text.size() < TextChannel::BufferSize - channel.buffered) {
    std::memcpy(channel.buffer + channel.buffered, text.data(), text.size());
    channel.buffered += text.size();
    return;
  }
  writeStatement(channel, text);
}
void channelWrite(TextChannel& channel, uint8_t byte);
template <std::size_t N>
void channelWrite(TextChannel& channel, const ShortString<N>& text) {
  channelWrite(channel, text.view());
}
// Writes out what is buffered and closes; a failure ends the run through the I/O check.
void closeTextChannel(TextChannel& channel);

// Waits for every background write; a write that failed ends the run through the I/O check as
// it would have at the moment its buffer filled, the bytes buffered since dropped. Called
// before anything the user can see (runtime::settle).
void settleChannels();

// Writes out every open disk channel's buffer and ends the background writers and readers;
// called when the run ends some other way. Returns 0, or the code of the first failure.
uint8_t flushOpenChannels();

// Writes out and closes every open channel, reporting nothing (start-up).
void resetChannels();

}  // namespace dos
