/*
 * Moves bytes through two alternating buffers. When one is full, makeRoom hands it to startWrite
 * and switches to the other, or falls back to flush, which uses writeOut. Both settle the previous
 * write first, so at most one is open and the bytes keep their order.
 */
#include "platform/screen_output.h"

#include "platform/runtime.h"

namespace platform {

bool ScreenOutput::settle(uint8_t& code) {
  if (writing_) {
    writing_ = false;
    runtime::detail::screenWriting = false;
    uint8_t failure = 0;
    // An earlier failure keeps its code.
    if (!finishWrite(failure) && !failed_) {
      failed_ = true;
      failCode_ = failure;
    }
  }
  code = failed_ ? failCode_ : 0;
  return !failed_;
}

bool ScreenOutput::flush(uint8_t& code) {
  settle(code);
  if (!failed_ && used_ > 0) {
    failed_ = !writeOut(buffer_, used_, failCode_);
  }
  // Cleared after a failure too: the held bytes are dropped, not tried again.
  used_ = 0;
  code = failed_ ? failCode_ : 0;
  return !failed_;
}

void ScreenOutput::reset() {
  uint8_t ignored = 0;
  settle(ignored);
  used_ = 0;
  failed_ = false;
  failCode_ = 0;
}

void ScreenOutput::makeRoom() {
  if (failed_) {  // already reported: the bytes go nowhere
    used_ = 0;
    return;
  }
  uint8_t code = 0;
  // The write before this one comes first: its failure ends the run before this buffer counts.
  if (!settle(code)) runtime::failIoCheck(code, runtime::CheckPlace::ConsoleWrite);
  if (startWrite(buffer_, used_)) {
    writing_ = true;
    runtime::detail::screenWriting = true;
    // The other buffer is free to fill, because settle above has waited for its write.
    buffer_ = buffer_ == buffers_[0] ? buffers_[1] : buffers_[0];
    used_ = 0;
    return;
  }
  if (!flush(code)) runtime::failIoCheck(code, runtime::CheckPlace::ConsoleWrite);
}

void ScreenOutput::putSlow(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == Capacity) makeRoom();
    std::size_t n = bytes.size() < Capacity - used_ ? bytes.size() : Capacity - used_;
    for (std::size_t i = 0; i < n; ++i) buffer_[used_ + i] = bytes[i];
    used_ += n;
    bytes.remove_prefix(n);
  }
}

}  // namespace platform
