// Numbers in command-line operands: the whole operand or nothing.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace tool {

constexpr int kDecimalBase = 10;
constexpr int kHexBase = 16;

// Removes a leading 0x or 0X and tells whether there was one.
inline bool remove_hex_prefix(std::string_view &text) {
  if (!text.starts_with("0x") && !text.starts_with("0X")) return false;
  text.remove_prefix(2);
  return true;
}

// The text as a number in the base, or nothing when it is empty, has a sign
// or character that the base does not allow, or does not fit in Number.
template <typename Number>
std::optional<Number> whole_number(std::string_view text, int base) {
  Number number{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace tool
