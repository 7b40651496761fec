// The firmware's boot: what it programs into the hardware from the
// settings it keeps, one row per stored setting, each naming the bytes it
// reads (a field of an NVRAM variable) and the hardware it programs.
// It lives with the board, which alone sees every device the rows program.
// The board runs the rows in order at power-on and at every reset
// (Board::reset), after its volatile registers went back to their
// power-on values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/firmware/nvram.h"

namespace sim {

class Board;

struct BootRow {
  std::string_view setting;  // what the row programs, in words
  VariableName variable;
  std::size_t offset;
  std::size_t size;
  // Programs the hardware from the field's bytes.
  void (*program)(Board &board, std::span<const std::uint8_t> stored);
};

const std::vector<BootRow> &boot_table();

// The row that programs hardware from the stored byte at `offset` of the
// variable, or null: a setting kept there reaches no hardware at boot (the
// board has nothing that the boot programs from it).
const BootRow *boot_row_for(const VariableName &variable, std::size_t offset);

// Flashes the capsule staged for this boot, if one is, then runs every row
// whose variable the NVRAM holds with room for its field.
void boot_firmware(Board &board);

}  // namespace sim
