// What every fuzz target does with the board: patches its first megabyte
// (the ACPI tables, the firmware's service records and mailbox), and ends
// the process when a call left a mapping or an allocation open.
#pragma once

#include <cstdint>
#include <span>

#include "sim/board/board.h"

namespace fuzz {

// Writes the patch at offset (modulo the first megabyte), cut at its end.
void patch_low_memory(sim::Board &board, std::uint32_t offset, std::span<const std::uint8_t> bytes);

void require_nothing_left_open(sim::Board &board);

}  // namespace fuzz
