// The text forms of the board's state in its state file: a variable's name
// in UTF-8, its GUID in the registry form (8-4-4-4-12 hexadecimal digits),
// and bytes as two hexadecimal digits each.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/firmware/nvram.h"

namespace sim {

// Throws std::invalid_argument for a UTF-16 surrogate without its pair.
std::string utf8_text(std::u16string_view text);
// The text must be well-formed UTF-8, as every string the JSON parser
// accepts is.
std::u16string utf16_text(std::string_view text);

// Upper-case digits, as in "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9".
std::string guid_text(const Guid &guid);
// Either case; none when the text is not a GUID in that form.
std::optional<Guid> parse_guid(std::string_view text);

// Upper-case digits, no separators.
std::string hex_text(std::span<const std::uint8_t> bytes);
// Either case; none for an odd length or a character that is no digit.
std::optional<std::vector<std::uint8_t>> parse_hex(std::string_view text);

}  // namespace sim
