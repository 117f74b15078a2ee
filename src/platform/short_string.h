// A length-prefixed byte string with a fixed capacity of at most 255 bytes.
//
// Assigning or appending more than fits keeps only the first bytes that fit; joining two strings
// gives a 255-byte string, which keeps its first 255 bytes. Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a ShortString holds 1 to 255 bytes");

 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit like Pascal's
  ShortString(const char* text) { assign(std::string_view(text)); }  // NOLINT
  // Widening is implicit; narrowing into a smaller string, which may cut, is written out.
  template <std::size_t Other>
  explicit(Other > Capacity) ShortString(const ShortString<Other>& other) {
    assign(other.view());
  }
  template <std::size_t Other>
  requires(Other <= Capacity) ShortString& operator=(const ShortString<Other>& other) {
    assign(other.view());
    return *this;
  }
  ShortString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ShortString& operator=(const char* text) {
    assign(std::string_view(text));
    return *this;
  }

  void assign(std::string_view text) {
    length_ = static_cast<uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    // An empty view may hold no pointer at all, which memmove must not be given.
    if (length_ != 0) std::memmove(bytes_, text.data(), length_);
  }
  void clear() { length_ = 0; }

  // Appends one byte; a full string stays unchanged.
  void append(uint8_t byte) {
    if (length_ < Capacity) bytes_[length_++] = byte;
  }
  // Appends as many bytes of text as fit.
  void append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    if (n == 0) return;
    std::memcpy(bytes_ + length_, text.data(), n);
    length_ = static_cast<uint8_t>(length_ + n);
  }
  template <std::size_t Other>
  void append(const ShortString<Other>& other) {
    append(other.view());
  }

  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool full() const { return length_ == Capacity; }
  const uint8_t* bytes() const { return bytes_; }
  uint8_t* bytes() { return bytes_; }
  // 0-based byte access; Pascal's s[1] is s[0] here.
  uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  // Sets the length directly after writing into bytes(); clamped to the capacity.
  void setLength(std::size_t n) { length_ = static_cast<uint8_t>(n < Capacity ? n : Capacity); }

  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_), length_);
  }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  template <std::size_t Other>
  friend bool operator==(const ShortString& a, const ShortString<Other>& b) {
    return a.view() == b.view();
  }

 private:
  uint8_t length_ = 0;
  uint8_t bytes_[Capacity] = {};
};

using String255 = ShortString<255>;

// Joining keeps the first 255 bytes, as a Pascal string expression does.
template <std::size_t A, std::size_t B>
String255 operator+(const ShortString<A>& a, const ShortString<B>& b) {
  String255 joined(a.view());
  joined.append(b.view());
  return joined;
}
template <std::size_t A>
String255 operator+(const ShortString<A>& a, std::string_view b) {
  String255 joined(a.view());
  joined.append(b);
  return joined;
}
template <std::size_t B>
String255 operator+(std::string_view a, const ShortString<B>& b) {
  String255 joined(a);
  joined.append(b.view());
  return joined;
}
