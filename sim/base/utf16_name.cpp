#include "sim/base/utf16_name.h"

#include "sim/base/byte_words.h"

namespace sim {

std::u16string utf16_name(std::span<const std::uint8_t> bytes) {
  std::u16string name;
  for (std::size_t offset = 0; offset + 1 < bytes.size(); offset += sizeof(char16_t)) {
    const auto unit = static_cast<char16_t>(read_le<std::uint16_t>(bytes, offset));
    if (unit == u'\0') break;
    name.push_back(unit);
  }
  return name;
}

}  // namespace sim
