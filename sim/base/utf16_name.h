// Names as the firmware finds them in memory: UTF-16 units, low byte first,
// ended by a zero unit or by the end of the room they are given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// The units before the first zero unit, or every whole unit of the bytes.
std::u16string utf16_name(std::span<const std::uint8_t> bytes);

// The name as text for a log line: ASCII as it stands, any other unit '?'.
std::string ascii_text(std::u16string_view name);

}  // namespace sim
