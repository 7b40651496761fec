/*
 * Copies the two saved load-line levels from the overclocking settings into the regulator, with
 * the variant choosing between whole-register codes and a three-bit field.
 */
#include "sim/firmware/load_line_levels.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "sim/firmware/overclocking_variables.h"

namespace sim {
namespace {

// The regulator at 0x20: one code per level, filling whole registers.
constexpr std::array<std::uint8_t, 8> kWholeRegisterCodes{0xEE, 0xCC, 0x99, 0x88, 0x66, 0x44, 0x22, 0x00};
constexpr std::array<std::uint8_t, 2> kCoreRegisters20{0x0D, 0x0E};
constexpr std::array<std::uint8_t, 1> kGraphicsRegisters20{0x2E};
// The regulator at 0x21: one code per level in bits 2..0.
constexpr std::array<std::uint8_t, 7> kFieldCodes{0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
constexpr std::uint8_t kFieldMask = 0x07;
constexpr std::uint8_t kCoreRegister21 = 0x22;
constexpr std::uint8_t kGraphicsRegister21 = 0x42;

void apply_level(SmbusRegisterFile &regulator, std::uint8_t variant, std::uint8_t stored,
                 std::span<const std::uint8_t> registers20, std::uint8_t register21) {
  // Stored values are level + 1, so 0 must be caught before the subtraction wraps. A stored 3 is
  // level 2: code 0x99 for variant 0, otherwise field code 0x05.
  if (stored == 0) return;
  const std::size_t level = stored - 1u;
  if (variant == 0) {
    if (level >= kWholeRegisterCodes.size()) return;
    for (const std::uint8_t reg : registers20) regulator.set_reg(reg, kWholeRegisterCodes[level]);
  } else {
    if (level >= kFieldCodes.size()) return;
    // Only bits 2..0 change: 0x5A keeps 0x58, and code 0x05 makes it 0x5D.
    const std::uint8_t kept = regulator.reg(register21) & static_cast<std::uint8_t>(~kFieldMask);
    regulator.set_reg(register21, kept | kFieldCodes[level]);
  }
}

}  // namespace

void apply_saved_load_lines(const Nvram &nvram, SmbusRegisterFile &regulator, std::uint8_t variant) {
  const std::optional<std::vector<std::uint8_t>> settings = nvram.bytes(kOverclockingSettings);
  // The graphics byte has the higher offset, so this one check covers both reads.
  if (!settings || settings->size() <= kOcGraphicsLoadLine) return;
  apply_level(regulator, variant, (*settings)[kOcCpuLoadLine], kCoreRegisters20, kCoreRegister21);
  apply_level(regulator, variant, (*settings)[kOcGraphicsLoadLine], kGraphicsRegisters20,
              kGraphicsRegister21);
}

}  // namespace sim
