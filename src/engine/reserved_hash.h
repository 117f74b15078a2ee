// A perfect hash over a set of reserved words: a word is masked to its length and to capitals,
// one multiply picks its only possible entry, and one 16-byte comparison decides. No loop and no
// branch, so that the scanner may test every word it meets without mispredicting on the answer;
// the masks and the entries take under 3 KB, so they stay in the first-level cache.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace reserved_hash {

constexpr std::size_t LongestWord = 14;

static_assert(std::endian::native == std::endian::little, "words are packed little-endian");

// A word's first 16 bytes as two little-endian words, zero beyond its length.
struct Packed {
  uint64_t low = 0, high = 0;
};

constexpr Packed pack(std::string_view word) {
  Packed packed;
  for (std::size_t b = 0; b < word.size() && b < 16; ++b) {
    uint64_t byte = static_cast<uint8_t>(word[b]);
    if (b < 8) {
      packed.low |= byte << (8 * b);
    } else {
      packed.high |= byte << (8 * (b - 8));
    }
  }
  return packed;
}

namespace detail {
// Clearing bit 5 makes a-z capital and leaves the other bytes of a word (digits, "_") outside
// A-Z, so a masked word equals a packed entry exactly when its upper-case form is that entry.
constexpr uint64_t CapitalMask = 0xDFDF'DFDF'DFDF'DFDFull;

// Lengths below this one are masked without being clamped first.
constexpr std::size_t MaskedLengths = 65;

// For each length, the bits of the bytes within it, capitalising: the low and the high halves.
// A word longer than 14 bytes is taken as its first 15: their last is a word byte, never zero
// when masked, where every entry has a zero, so it matches nothing, as a single letter does not.
constexpr struct Masks {
  uint64_t low[MaskedLengths], high[MaskedLengths];
} LengthMasks = [] {
  Masks masks{};
  for (std::size_t length = 0; length < MaskedLengths; ++length) {
    const std::size_t kept = length < 15 ? length : 15;
    masks.low[length] = CapitalMask & (kept >= 8 ? ~0ull : (1ull << (8 * kept)) - 1);
    masks.high[length] = CapitalMask & (kept <= 8 ? 0ull : (1ull << (8 * (kept - 8))) - 1);
  }
  return masks;
}();
}  // namespace detail

class WordSet {
 public:
  static constexpr std::size_t MostWords = 100;  // twice their number still fits a slot
  static constexpr unsigned SlotBits = 9;
  static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;

  // words[0 .. count - 1] in capitals, each of 2 to LongestWord bytes, none twice; at most
  // MostWords of them.
  constexpr WordSet(const std::string_view* words, std::size_t count) : count_(count) {
    if (count > MostWords) return;  // `perfect` says no
    // Entry 0 stands for an empty slot: no masked word has bit 5 set in every byte.
    halves_[0] = halves_[1] = ~0ull;
    for (std::size_t i = 0; i < count; ++i) {
      const Packed packed = pack(words[i]);
      halves_[2 * i + 2] = packed.low;
      halves_[2 * i + 3] = packed.high;
    }
    // Odd multipliers in turn until one sends every word to a slot of its own.
    uint64_t candidate = 0x9E37'79B9'7F4A'7C15ull;
    for (int attempt = 0; attempt < 100'000; ++attempt) {
      multiplier_ = candidate | 1;
      if (fill()) return;
      candidate = candidate * 6364136223846793005ull + 1442695040888963407ull;
    }
    multiplier_ = 0;  // no perfect hash found: `perfect` says so
  }

  constexpr bool perfect() const { return multiplier_ != 0; }

  // True when the upper-case form of bytes[0 .. length - 1] is one of the words, for a word of
  // letters, digits and "_" (of which a-z alone change when masked). `bytes` must have 16
  // readable bytes.
  bool contains(const uint8_t* bytes, std::size_t length) const {
    return containsShort(bytes, length < 15 ? length : 15);
  }

  // The same for a length below detail::MaskedLengths, without clamping it.
  [[gnu::always_inline]] bool containsShort(const uint8_t* bytes, std::size_t length) const {
    uint64_t low, high;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    low &= detail::LengthMasks.low[length];
    high &= detail::LengthMasks.high[length];
    // The slot holds twice the entry's index: the entry's two halves are read by index directly.
    const std::size_t at = slots_[slotOf(low)];
    return ((low ^ halves_[at]) | (high ^ halves_[at + 1])) == 0;
  }

  // The same for a word given as text, for the tables' own checks.
  constexpr bool containsWord(std::string_view word) const {
    if (word.size() < 2 || word.size() > LongestWord) return false;
    Packed masked = pack(word);
    masked.low &= detail::LengthMasks.low[word.size()];
    masked.high &= detail::LengthMasks.high[word.size()];
    const std::size_t at = slots_[slotOf(masked.low)];
    return masked.low == halves_[at] && masked.high == halves_[at + 1];
  }

 private:
  constexpr std::size_t slotOf(uint64_t low) const {
    return static_cast<std::size_t>((low * multiplier_) >> (64 - SlotBits));
  }

  constexpr bool fill() {
    for (uint8_t& slot : slots_) slot = 0;
    for (std::size_t i = 1; i <= count_; ++i) {
      uint8_t& slot = slots_[slotOf(halves_[2 * i])];
      if (slot != 0) return false;
      slot = static_cast<uint8_t>(2 * i);
    }
    return true;
  }

  std::size_t count_ = 0;
  uint64_t multiplier_ = 0;
  uint8_t slots_[SlotCount] = {};
  // Each entry's low and high half in turn; entry 0 first.
  uint64_t halves_[2 * (MostWords + 1)] = {};
};

}  // namespace reserved_hash
