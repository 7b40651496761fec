/*
 * Carries settings stored in NVRAM over to the simulated hardware by walking a table of rows. A
 * row names a variable, a range of bytes in it and a plain function that programs a device from
 * them; boot_firmware checks that the bytes exist before it calls that function. The rail and fan
 * rows come from templates over one saved-setting description, which supplies both the offset in
 * the row and the programming behind it, so the two cannot drift apart.
 */
#include "sim/board/firmware_boot.h"

#include <optional>

#include "sim/board/board.h"
#include "sim/firmware/fan_setup_variables.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"
#include "sim/firmware/saved_fan_modes.h"
#include "sim/firmware/saved_rails.h"

namespace sim {
namespace {

constexpr std::size_t kStoredByte = 1;

// The bytes passed in go unused because the ratios are read from the NVRAM directly. The row's
// range still matters: the function is not called unless the variable is long enough to cover it.
void program_core_ratios(Board &board, std::span<const std::uint8_t>) {
  apply_saved_core_ratios(board.firmware().nvram(), board.msrs());
}

// Reading stored[0] relies on the row's size of one byte, which boot_firmware has checked.
void program_graphics_ratio(Board &board, std::span<const std::uint8_t> stored) {
  apply_saved_graphics_ratio(stored[0], board.oc_mailbox(), board.devices().graphics_ratios());
}

void program_load_lines(Board &board, std::span<const std::uint8_t>) {
  apply_saved_load_lines(board.firmware().nvram(), board.devices().regulator(),
                         board.devices().regulator_variant());
}

// The description is a template argument rather than a parameter, so that each instance has the
// plain signature BootRow::program needs.
template <const SavedSmbusRail &Saved>
void program_smbus_rail(Board &board, std::span<const std::uint8_t> stored) {
  apply_saved_rail(Saved, stored, board.devices().smbus().device(kRailControllerAddress));
}

template <const SavedGpioRail &Saved>
void program_gpio_rail(Board &board, std::span<const std::uint8_t> stored) {
  apply_saved_rail(Saved, stored, board.devices().chipset().gpio_pads());
}

template <const SavedFanMode &Saved>
void program_fan_mode(Board &board, std::span<const std::uint8_t> stored) {
  apply_saved_fan_mode(Saved, stored, board.firmware().nvram(), board.devices().super_io());
}

template <const SavedSmbusRail &Saved>
constexpr BootRow smbus_rail_row(std::string_view setting) {
  return {setting, kOverclockingSettings, Saved.offset, kSavedRailSize, program_smbus_rail<Saved>};
}

template <const SavedGpioRail &Saved>
constexpr BootRow gpio_rail_row(std::string_view setting) {
  return {setting, kOverclockingSettings, Saved.offset, kSavedRailSize, program_gpio_rail<Saved>};
}

template <const SavedFanMode &Saved>
constexpr BootRow fan_mode_row(std::string_view setting) {
  return {setting, kFanSetupVariable, Saved.setup_offset, kStoredByte, program_fan_mode<Saved>};
}

}  // namespace

const std::vector<BootRow> &boot_table() {
  // Built on the first call and kept, so pointers to its rows stay valid. Ranges that cover
  // several fields are computed as end minus start, with the end one past the last byte; the order
  // of the rows is the order of programming.
  static const std::vector<BootRow> table{
      {"per-core turbo ratios", kOverclockingSettings, kOcPerformanceRatioMode,
       kOcEfficientRatios + kTurboRatioSlots - kOcPerformanceRatioMode, program_core_ratios},
      {"graphics ratio", kOverclockingSettings, kOcGraphicsRatio, kStoredByte, program_graphics_ratio},
      {"load-line levels", kOverclockingSettings, kOcCpuLoadLine, kOcGraphicsLoadLine + 1 - kOcCpuLoadLine,
       program_load_lines},
      smbus_rail_row<kSavedCpuInputRail>("CPU input voltage"),
      smbus_rail_row<kSavedPllTerminationRail>("PLL termination voltage"),
      smbus_rail_row<kSavedDramRail>("DRAM voltage"),
      gpio_rail_row<kSavedCpuSmallRail>("CPU 1.8 V small rail"),
      gpio_rail_row<kSavedPch105PrimaryRail>("PCH 1.05 V primary voltage"),
      gpio_rail_row<kSavedPchCoreRail>("PCH core voltage"),
      gpio_rail_row<kSavedPch18PrimaryRail>("PCH 1.8 V primary voltage"),
      fan_mode_row<kSavedSysFanMode>("SYS fan mode"),
      fan_mode_row<kSavedAux1FanMode>("AUX1 fan mode"),
  };
  return table;
}

const BootRow *boot_row_for(const VariableName &variable, std::size_t offset) {
  for (const BootRow &row : boot_table()) {
    // The range excludes its end: a row at offset 8 with size 2 matches offsets 8 and 9, not 10.
    // The first matching row wins.
    if (row.variable == variable && offset >= row.offset && offset < row.offset + row.size) return &row;
  }
  return nullptr;
}

void boot_firmware(Board &board) {
  // Comes before the rows, so they read the NVRAM as the flashing leaves it.
  board.firmware().flash_staged_capsule_at_boot();
  const Nvram &nvram = board.firmware().nvram();
  for (const BootRow &row : boot_table()) {
    const std::optional<std::vector<std::uint8_t>> bytes = nvram.bytes(row.variable);
    // A variable that is absent or too short skips its row and leaves that hardware alone: offset
    // 4 with size 2 needs 6 bytes, and 5 are not enough. It also keeps the subspan below within
    // bounds.
    if (!bytes || bytes->size() < row.offset + row.size) continue;
    row.program(board, std::span(*bytes).subspan(row.offset, row.size));
  }
}

}  // namespace sim
