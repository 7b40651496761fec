// Reads a fuzz input front to back, as fields of a record: a field past the
// input's end reads as zero (or empty), so that every input is a valid one.
// The seed writer (item_seeds.cpp, flash_seeds.cpp) writes the same fields in the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace fuzz {

class InputReader {
 public:
  InputReader(const std::uint8_t *data, std::size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }

  template <typename Word>
  Word word() {
    Word value{};
    const std::size_t taken = std::min(sizeof value, rest_.size());
    std::memcpy(&value, rest_.data(), taken);
    rest_ = rest_.subspan(taken);
    return value;
  }
  std::uint8_t u8() { return word<std::uint8_t>(); }
  std::uint16_t u16() { return word<std::uint16_t>(); }
  std::uint32_t u32() { return word<std::uint32_t>(); }

  // A run of bytes preceded by its 16-bit length.
  std::span<const std::uint8_t> run() {
    const std::size_t length = std::min<std::size_t>(u16(), rest_.size());
    std::span<const std::uint8_t> bytes = rest_.first(length);
    rest_ = rest_.subspan(length);
    return bytes;
  }
  // Everything that is left.
  std::span<const std::uint8_t> rest() {
    std::span<const std::uint8_t> bytes = rest_;
    rest_ = {};
    return bytes;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace fuzz
