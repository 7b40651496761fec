#include "sim/firmware/saved_rails.h"

#include <cmath>
#include <optional>

#include "sim/base/byte_words.h"

namespace sim {
namespace {

// A pad's configuration dword: its output level and its buffer disables.
constexpr std::uint32_t kRailPadOutputLevel = 0x0001;
constexpr std::uint32_t kRailPadOutputDisabled = 0x0100;
constexpr std::uint32_t kRailPadInputDisabled = 0x0200;

constexpr unsigned kLargestRegisterByte = 0xFF;

// The setup's index, or none for a rail without a setting.
std::optional<unsigned> saved_index(std::span<const std::uint8_t> stored) {
  const auto word = read_le<std::uint16_t>(stored, 0);
  if (word == 0) return std::nullopt;
  return word - 1u;
}

}  // namespace

void apply_saved_rail(const SavedSmbusRail &saved, std::span<const std::uint8_t> stored,
                      SmbusRegisterFile &controller) {
  const std::optional<unsigned> index = saved_index(stored);
  if (!index) return;
  const auto default_index = static_cast<int>(std::lround(
      (saved.rail.default_millivolts - saved.setup_lowest_millivolts) / saved.rail.step_millivolts));
  const int steps = static_cast<int>(*index) - default_index;
  const unsigned byte =
      steps >= 0 ? static_cast<unsigned>(steps) : static_cast<unsigned>(-steps) | kRailStepsLower;
  if (byte > kLargestRegisterByte) return;
  controller.set_reg(saved.rail.reg, static_cast<std::uint8_t>(byte));
}

void apply_saved_rail(const SavedGpioRail &saved, std::span<const std::uint8_t> stored, GpioPads &pads) {
  const std::optional<unsigned> index = saved_index(stored);
  if (!index) return;
  std::uint32_t config = pads.config(saved.rail.pad);
  if (*index % 2 == 1) {
    config = (config & ~kRailPadOutputDisabled) | kRailPadInputDisabled | kRailPadOutputLevel;
  } else {
    config = (config & ~kRailPadInputDisabled) | kRailPadOutputDisabled;
  }
  pads.configure(saved.rail.pad, config);
}

}  // namespace sim
