// The fan sources of a list item such as "BREEZO Multi Source Switch": a fan
// number and the readings whose temperatures drive that fan, exchanged with
// the item through its buffer of 32-bit entries, named by item on the command
// line and printed by name.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_api.h"
#include "host/catalogue.h"

namespace tool {

// The --fan N option of get and set.
void add_fan_option(CLI::App &command, std::string &fan);

// The fan number the --fan value spells; throws ValueError when it is none
// or no fan of the switch (1 and 2).
std::uint32_t fan_number(std::string_view text);

// The ITEM_IDs that the operands name: eight hex digits as they stand,
// anything else the exact name of a registered item. Throws host::ItemNotFound.
std::vector<ITEM_ID> source_ids(const host::Catalogue &catalogue, std::span<const std::string_view> operands);

// Writes [fan, sources..., terminator] to the item.
ITEM_STATUS write_fan_sources(const host::Catalogue &catalogue, std::size_t position, std::uint32_t fan,
                              const std::vector<ITEM_ID> &sources);
// Reads the fan's sources into `sources`.
ITEM_STATUS read_fan_sources(const host::Catalogue &catalogue, std::size_t position, std::uint32_t fan,
                             std::vector<ITEM_ID> &sources);

// The source's registered name, or its ITEM_ID.
std::string source_name(const host::Catalogue &catalogue, ITEM_ID source);

// "fan 1: CPU, GPU Temperature"; a source without a registered name is its
// ITEM_ID, and a fan without sources reads "fan 1: none".
std::string fan_sources_text(const host::Catalogue &catalogue, std::uint32_t fan,
                             const std::vector<ITEM_ID> &sources);

}  // namespace tool
