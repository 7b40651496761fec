// The firmware's boot step for the saved load-line levels: each rail's
// stored level + 1 becomes the regulator's code for the level, in the
// register map of the board variant.
#include <gtest/gtest.h>

#include <vector>

#include "sim/board/board.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"

namespace {

// Each case makes a board whose strap code selects the regulator variant, gives the regulator
// registers known values, saves two levels in NVRAM and applies them as the boot step does. The
// registers are then compared with the expected values. The reset comes first, because the
// regulator and the NVRAM that the case fills belong to the new board.
struct Register {
  std::uint8_t reg;
  std::uint8_t before;
  std::uint8_t after;
};

struct Case {
  const char *what;
  std::uint8_t strapCode;
  std::uint8_t core;  // stored level + 1
  std::uint8_t graphics;
  std::vector<Register> registers;
};

TEST(LoadLineLevels, TheFirmwareProgramsTheSavedLevelsAtBoot) {
  // A stored 0 leaves the rail's register alone, as does a level without a code. Variant 0 repeats
  // the code in both nibbles and writes the core's to two registers: stored 3 gives 0x99. Variant
  // 1 replaces only bits 2..0: 0xA8 with code 7 becomes 0xAF.
  const Case cases[] = {
      {"variant 0, both rails",
       sim::kVariant0StrapCode,
       3,
       1,
       {{0x0D, 0x88, 0x99}, {0x0E, 0x88, 0x99}, {0x2E, 0x88, 0xEE}}},
      {"variant 0, level 7",
       sim::kVariant0StrapCode,
       8,
       0,
       {{0x0D, 0x88, 0x00}, {0x0E, 0x88, 0x00}, {0x2E, 0x88, 0x88}}},
      {"variant 0, no code for level 8",
       sim::kVariant0StrapCode,
       9,
       0,
       {{0x0D, 0x88, 0x88}, {0x0E, 0x88, 0x88}}},
      {"variant 1 keeps bits 7..3", sim::kVariant1StrapCode, 1, 4, {{0x22, 0xA8, 0xAF}, {0x42, 0xF9, 0xFC}}},
      {"variant 1, no code for level 7",
       sim::kVariant1StrapCode,
       8,
       0,
       {{0x22, 0x04, 0x04}, {0x42, 0x04, 0x04}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sim::Scenario scenario;
    scenario.strap_code = c.strapCode;
    sim::Board &board = sim::reset_board(scenario);
    sim::SmbusRegisterFile &regulator = board.devices().regulator();
    for (const Register &r : c.registers) regulator.set_reg(r.reg, r.before);
    sim::Nvram &nvram = board.firmware().nvram();
    nvram.write_field(sim::kOverclockingSettings, sim::kOcCpuLoadLine, 1, c.core);
    nvram.write_field(sim::kOverclockingSettings, sim::kOcGraphicsLoadLine, 1, c.graphics);
    sim::apply_saved_load_lines(nvram, regulator, board.devices().regulator_variant());
    // The int conversions make a failure print numbers; a std::uint8_t would print as a character.
    for (const Register &r : c.registers) EXPECT_EQ(int{regulator.reg(r.reg)}, int{r.after}) << int{r.reg};
  }
}

}  // namespace
