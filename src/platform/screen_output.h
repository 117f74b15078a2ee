// The fixed buffer between a renderer and standard output. It is written out when it fills and
// whenever its owner flushes it (before a pause, at the end of the run). Once a write has failed
// the output stays failed: later bytes are dropped and every flush reports the same code.
//
// An output may write a full buffer in the background while the other one fills (see
// startWrite). Its outcome is learnt when the next buffer fills, at the next flush, or when the
// run settles its writes (runtime::settle: before a file is opened or closed, a failure is
// reported, a break takes effect or the run ends); a failed write then ends the run as it would
// have where its buffer filled, nothing put after that shown.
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
  // Waits for a write made in the background; false, with the run-time code, when it or an
  // earlier write failed.
  bool settle(uint8_t& code);
  bool failed() const { return failed_; }
  // Forgets what is held and any failure (a new run).
  void reset();

 protected:
  // Writes every byte; false, with the run-time code, when the write failed.
  virtual bool writeOut(const char* bytes, std::size_t count, uint8_t& code) = 0;
  // Starts writing a full buffer in the background, to be waited for by finishWrite; false when
  // this output writes it with writeOut instead. The bytes stay untouched until then.
  virtual bool startWrite(const char* /*bytes*/, std::size_t /*count*/) { return false; }
  // Waits for the write startWrite began; false, with the run-time code, when it failed.
  virtual bool finishWrite(uint8_t& /*code*/) { return true; }

 private:
  void putSlow(std::string_view bytes);
  void makeRoom();

  // The buffer being filled; the other one may be being written in the background.
  char buffers_[2][Capacity];
  char* buffer_ = buffers_[0];
  std::size_t used_ = 0;
  bool writing_ = false;  // a write started by startWrite is not yet waited for
  bool failed_ = false;
  uint8_t failCode_ = 0;
};

}  // namespace platform
