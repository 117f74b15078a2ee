#include "platform/screen_output.h"

#include "platform/runtime.h"

namespace platform {

bool ScreenOutput::flush(uint8_t& code) {
  if (!failed_ && used_ > 0) {
    failed_ = !writeOut(buffer_, used_, failCode_);
  }
  used_ = 0;
  code = failed_ ? failCode_ : 0;
  return !failed_;
}

void ScreenOutput::makeRoom() {
  if (failed_) {  // already reported: the bytes go nowhere
    used_ = 0;
    return;
  }
  uint8_t code = 0;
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
