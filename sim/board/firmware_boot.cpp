#include "sim/board/firmware_boot.h"

#include <optional>

#include "sim/board/board.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"

namespace sim {
namespace {

void program_core_ratios(Board &board, std::span<const std::uint8_t>) {
  apply_saved_core_ratios(board.firmware().nvram(), board.msrs());
}

void program_load_lines(Board &board, std::span<const std::uint8_t>) {
  apply_saved_load_lines(board.firmware().nvram(), board.devices().regulator(),
                         board.devices().regulator_variant());
}

}  // namespace

const std::vector<BootRow> &boot_table() {
  static const std::vector<BootRow> table{
      {"per-core turbo ratios", kOverclockingSettings, kOcPerformanceRatioMode,
       kOcEfficientRatios + kTurboRatioSlots - kOcPerformanceRatioMode, program_core_ratios},
      {"load-line levels", kOverclockingSettings, kOcCpuLoadLine, kOcGraphicsLoadLine + 1 - kOcCpuLoadLine,
       program_load_lines},
  };
  return table;
}

bool boot_applies_field(const VariableName &variable, std::uint32_t offset, std::uint32_t width) {
  for (const BootRow &row : boot_table()) {
    if (row.variable == variable && offset < row.offset + row.size && row.offset < offset + width)
      return true;
  }
  return false;
}

void boot_firmware(Board &board) {
  board.firmware().flash_staged_capsule_at_boot();
  const Nvram &nvram = board.firmware().nvram();
  for (const BootRow &row : boot_table()) {
    const std::optional<std::vector<std::uint8_t>> bytes = nvram.bytes(row.variable);
    if (!bytes || bytes->size() < row.offset + row.size) continue;
    row.program(board, std::span(*bytes).subspan(row.offset, row.size));
  }
}

}  // namespace sim
