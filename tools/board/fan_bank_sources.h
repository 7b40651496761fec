// The temperatures that really drive each fan: the multi-source switch's
// lists live in the loaded item library and start empty with each load,
// while the hardware monitor's fan banks hold the sources the fans follow
// (registers 0x00, 0x1D, 0x1E and 0x1F of banks 1, 2 and 8). A fan's
// sources are its list when the library has one for it, and otherwise what
// its bank's registers select on the board the tool runs on, decoded back
// to the readings they name. The banks are not kept in the board directory:
// like a real board's, they return to their power-on values with each run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/host_api.h"
#include "host/catalogue.h"

namespace tool {

struct FanSources {
  std::vector<std::string> names;
  bool from_hardware;  // read from the fan's bank, not from the library's list
};

// The switch's fan number of a fan reading ("CPU Fan" and "CPU OPT Fan" 0,
// "Chassis Fan 1" 1, "Chassis Fan 2" 2); none for another item.
std::optional<std::uint32_t> switch_fan_of(ITEM_ID fan_reading);

// The fan's sources, by name: a reading without a registered name is its
// ITEM_ID, a bank code that names no reading "code 0xNN".
FanSources fan_sources(const host::Catalogue &catalogue, std::uint32_t fan);

// The sources the fan's bank registers select, by name, as fan_sources
// names them; none for a fan without a bank.
std::vector<std::string> hardware_fan_sources(const host::Catalogue &catalogue, std::uint32_t fan);

// "CPU, GPU Temperature", or "none" for no names.
std::string names_text(const std::vector<std::string> &names);

// "sources: CPU, GPU Temperature" or "sources: CPU Package (the hardware's setting)".
std::string fan_sources_words(const FanSources &sources);

}  // namespace tool
