// The mode bits of a check or update by the names the tool takes them by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin_flash {

struct ModeFlag {
  std::string_view name;
  std::uint32_t bit;
  std::string_view meaning;
};

inline constexpr ModeFlag kModeFlags[] = {
    {"skip-board-check", 0x00000008, "skip the project-code, model, brand, volume and outdated checks"},
    {"method-four", 0x00000010, "ask for flash method 4 and write the regions for every caller"},
    {"partial", 0x00000100, "write only the record store (and what clear-nv and no-preserve add)"},
    {"store-block-write", 0x00000400, "write the whole store block instead of merging the record store"},
    {"clear-nv", 0x00000800, "clear NVRAM after the begin request"},
    {"no-preserve", 0x00001000, "do not keep the running firmware's board-specific block"},
    {"skip-volume-check", 0x00002000, "do not require the firmware volumes in a partial update"},
    {"set-update-flag", 0x00008000, "set the firmware variable FTMActiveFlag after the update"},
};

// The mode word of a comma-separated list of names, or none when a name is
// unknown (its text in *unknown).
std::optional<std::uint32_t> parse_mode_flags(std::string_view list, std::string *unknown);

}  // namespace tavrin_flash
