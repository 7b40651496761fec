// Every shipped profile powers on with registers of its own (its
// regulator, its processor's ratio registers, its graphics); a power event
// in a later program brings back that profile's power-on values, with the
// firmware's boot over them, whatever programs wrote in between.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sim/board/board.h"
#include "sim/board/running_state.h"
#include "sim/cpu/processor.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "tests/shipped_profiles.h"

namespace {

namespace fs = std::filesystem;

// Registers of every kind that the running state keeps, written as a
// program could.
void write_registers(sim::Board &board) {
  board.devices().smbus().device(sim::kRailControllerAddress).set_reg(sim::kDramRail.reg, 0x85);
  board.devices().regulator().set_reg(0x14, 0x99);
  board.oc_mailbox().set_avx_ratio_offset(0x60);
  board.oc_mailbox().set_vf_record(sim::kOcDomainCore, 0x12345);
  const std::uint8_t ratio = 0x30;
  board.devices().graphics_ratios().write(sim::kGraphicsRatioLimitAddress - sim::kGraphicsRegisterPage.base,
                                          std::span(&ratio, 1));
  board.devices().chipset().gpio_pads().configure(sim::kPchCoreRail.pad, 0x0201);
  board.devices().super_io().set_reg(0x07, 0xF0, 0x5A);
  board.msrs().write(sim::kRingRatioLimitMsr, 0x2020);
}

TEST(ProfilePowerOn, APowerEventInALaterProgramBringsBackTheProfilesPowerOnValues) {
  const fs::path directory = fs::path(testing::TempDir()) / ("profile-power-on-" + std::to_string(getpid()));
  for (const std::string &name : profile_test::shipped_profile_names()) {
    SCOPED_TRACE(name);
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy_file(profile_test::profile_directory() / (name + ".json"), directory / "board.json");
    const sim::RunningState power_on = sim::capture_running_state(sim::load_described_board(directory));

    write_registers(sim::board());
    sim::save_described_board(directory);
    sim::load_described_board(directory);
    ASSERT_NE(sim::capture_running_state(sim::board()).registers, power_on.registers);
    sim::board().reset(sim::ResetCause::kPowerCycle);
    EXPECT_EQ(sim::capture_running_state(sim::board()).registers, power_on.registers);
  }
  fs::remove_all(directory);
}

}  // namespace
