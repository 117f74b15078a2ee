// Reads a fuzz input as a stream of small decisions; past the end every read gives 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }
  uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
  // Up to `count` bytes, fewer at the end of the input.
  std::string_view take(std::size_t count) {
    std::size_t n = count < size_ - position_ ? count : size_ - position_;
    std::string_view bytes(reinterpret_cast<const char*>(data_ + position_), n);
    position_ += n;
    return bytes;
  }
  std::string_view rest() { return take(size_ - position_); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace fuzzing
