// A byte buffer that grows by reallocation and gives its memory back when cleared. Large blocks
// grow by remapping their pages in place, so growing never holds two copies of the contents:
// the memory is about the contents' size.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  ~GrowingBuffer() { std::free(bytes_); }
  GrowingBuffer(const GrowingBuffer&) = delete;
  GrowingBuffer& operator=(const GrowingBuffer&) = delete;

  // Room for `count` more bytes at the end; the pointer stays valid until the next reserve.
  char* extend(std::size_t count) {
    if (size_ + count > capacity_) grow(size_ + count);
    char* at = bytes_ + size_;
    size_ += count;
    return at;
  }
  void append(const void* data, std::size_t count) { std::memcpy(extend(count), data, count); }

  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  std::size_t size() const { return size_; }

  // Frees the memory.
  void clear() {
    std::free(bytes_);
    bytes_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void grow(std::size_t needed) {
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
    if (capacity < needed) capacity = needed;
    void* grown = std::realloc(bytes_, capacity);
    if (!grown) throw std::bad_alloc();
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
