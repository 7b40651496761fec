/*
 * Reads little-endian UTF-16 units out of raw bytes, and turns such names into plain text for
 * logs.
 */
#include "sim/base/utf16_name.h"

#include "sim/base/byte_words.h"

namespace sim {
namespace {

constexpr char16_t kFirstNonAscii = 0x80;

}  // namespace

std::u16string utf16_name(std::span<const std::uint8_t> bytes) {
  std::u16string name;
  // Needs both bytes of a unit, so an odd last byte is left out: five bytes give at most two
  // units.
  for (std::size_t offset = 0; offset + 1 < bytes.size(); offset += sizeof(char16_t)) {
    const auto unit = static_cast<char16_t>(read_le<std::uint16_t>(bytes, offset));
    if (unit == u'\0') break;
    name.push_back(unit);
  }
  return name;
}

std::string ascii_text(std::u16string_view name) {
  std::string text;
  // Works by unit, so a surrogate pair becomes two question marks.
  for (const char16_t unit : name) text += unit < kFirstNonAscii ? static_cast<char>(unit) : '?';
  return text;
}

}  // namespace sim
