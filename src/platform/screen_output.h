// The fixed buffer between a renderer and standard output. It is written out when it fills and
// whenever its owner flushes it (before a pause, at the end of the run). Once a write has failed
// the output stays failed: later bytes are dropped and every flush reports the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ScreenOutput {
 public:
  static constexpr std::size_t Capacity = 128 * 1024;

  virtual ~ScreenOutput() = default;

  // A full buffer is written out first; when that fails the run ends through the I/O check.
  void put(std::string_view bytes) {
    if (bytes.size() <= Capacity - used_) {
      for (char c : bytes) buffer_[used_++] = c;
    } else {
      putSlow(bytes);
    }
  }
  void put(char byte) {
    if (used_ == Capacity) makeRoom();
    buffer_[used_++] = byte;
  }
  // Room for `count` bytes at once, to be filled and then committed.
  char* reserve(std::size_t count) {
    if (count > Capacity - used_) makeRoom();
    return buffer_ + used_;
  }
  void commit(std::size_t count) { used_ += count; }

  // Writes out what is held; false, with the run-time code, when this or an earlier write failed.
  bool flush(uint8_t& code);
  bool failed() const { return failed_; }
  // Forgets what is held and any failure (a new run).
  void reset() {
    used_ = 0;
    failed_ = false;
    failCode_ = 0;
  }

 protected:
  // Writes every byte; false, with the run-time code, when the write failed.
  virtual bool writeOut(const char* bytes, std::size_t count, uint8_t& code) = 0;

 private:
  void putSlow(std::string_view bytes);
  void makeRoom();

  char buffer_[Capacity];
  std::size_t used_ = 0;
  bool failed_ = false;
  uint8_t failCode_ = 0;
};

}  // namespace platform
