/*
 * Turns a comma-separated list of names into one mode word by combining the bits of kModeFlags,
 * stopping at the first unknown name.
 */
#include "tools/flash/mode_flags.h"

namespace tavrin_flash {

std::optional<std::uint32_t> parse_mode_flags(std::string_view list, std::string *unknown) {
  std::uint32_t mode = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    bool known = false;
    for (const ModeFlag &flag : kModeFlags) {
      if (flag.name == name) {
        mode |= flag.bit;
        known = true;
      }
    }
    if (!known) {
      *unknown = name;
      return std::nullopt;
    }
    // For clear-nv,partial the two rounds give 0x800 | 0x100 = 0x900. A trailing comma leaves an
    // empty rest and ends the loop.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return mode;
}

}  // namespace tavrin_flash
