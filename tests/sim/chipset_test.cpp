// The chipset as the scenario has the firmware bring it up: the strap
// pads, the integrated graphics, the SMBus base and the graphics ratio bytes.
#include <gmock/gmock.h>

#include "board_test.h"

namespace sim_test {
namespace {

// The pads sit 0x10 bytes apart and are listed with the highest code bit first; the read loop
// shifts levels in by this order, so reordering the array would change the code it computes.
constexpr std::uint64_t kStrapPadAddresses[] = {0xE06D0A30, 0xE06D0A40, 0xE06D0A50};  // group 7, 0x13..0x15
constexpr std::uint32_t kInputLevel = 0x02;

using ChipsetTest = FirmwareBoardTest;

TEST_F(ChipsetTest, TheStrapPadsCarryTheCodeFromItsHighestBit) {
  // A new board is built for each code, because the strap code is a property of the scenario and
  // not something the test can change afterwards.
  for (std::uint8_t code = 0; code <= sim::kHighestStrapCode; ++code) {
    SCOPED_TRACE(testing::Message() << "code " << int{code});
    sim::reset_board(sim::Scenario{.strap_code = code});
    std::uint8_t read = 0;
    for (std::uint64_t address : kStrapPadAddresses) {
      const std::uint32_t config = read_physical(address, 4);
      // Masking out the level bit leaves 0x0100 for a pad that is high and for one that is low, so
      // the configuration must not vary with the code.
      EXPECT_EQ(config & ~kInputLevel, 0x0100u) << "an input";
      // Each pad moves the earlier bits up one place. Code 5 has the levels high, low, high, and
      // read goes 0, 1, 2, 5.
      read = static_cast<std::uint8_t>(read << 1 | ((config & kInputLevel) != 0));
    }
    EXPECT_EQ(read, code);
  }
}

// Two pads read 0x0100, which is low, and the last reads 0x0102, which is high: binary 001,
// variant one.
TEST_F(ChipsetTest, TheBoardAsShippedIsVariantOne) {
  EXPECT_EQ(read_physical(kStrapPadAddresses[0], 4), 0x0100u);
  EXPECT_EQ(read_physical(kStrapPadAddresses[1], 4), 0x0100u);
  EXPECT_EQ(read_physical(kStrapPadAddresses[2], 4), 0x0102u);
}

TEST_F(ChipsetTest, ScenariosTheChipsetCannotHaveAreRefused) {
  // Three pads can carry 0 to 7, so 8 has no encoding. The constructor throws rather than cutting
  // the code down to three bits.
  EXPECT_THROW(sim::Board(sim::Scenario{.strap_code = 8}), std::invalid_argument);
  // 0xEFA8 differs from the accepted default 0xEFA0 in bit 3.
  EXPECT_THROW(sim::Board(sim::Scenario{.smbus_base = 0xEFA8}), std::invalid_argument);
}

TEST_F(ChipsetTest, TheSmbusBaseSitsInRegister0x20WithTheIoSpaceBit) {
  // The address is the window at 0xC0000000 plus 31 << 15 for the device, 4 << 12 for the function
  // and 0x20 for the register. The value is the base 0xEFA0 with bit 0 set.
  EXPECT_EQ(read_physical(0xC00FC020, 4), 0xEFA1u);
  sim::reset_board(sim::Scenario{.smbus_base = 0x0400});
  EXPECT_EQ(read_physical(0xC00FC020, 4), 0x0401u);
}

TEST_F(ChipsetTest, GraphicsTurnedOffIsReportedByTheHostBridgeAndTheFunctionIsGone) {
  struct Case {
    bool graphics;
    std::uint32_t graphics_control, device_enable, vendor;
  };
  // Without graphics, control bit 1 is set, bit 4 of the enable register is cleared, and the
  // vendor word reads all ones as for an absent function.
  const Case cases[] = {{true, 0x0, 0x11, 0x8086}, {false, 0x2, 0x01, 0xFFFF}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.graphics ? "graphics" : "no graphics");
    sim::reset_board(sim::Scenario{.integrated_graphics = c.graphics});
    EXPECT_EQ(read_physical(0xC0000050, 4), c.graphics_control);
    EXPECT_EQ(read_physical(0xC0000054, 4), c.device_enable);
    EXPECT_EQ(read_physical(0xC0010000, 2), c.vendor);
    EXPECT_EQ(board().devices().chipset().pci().present(sim::kIntegratedGraphics), c.graphics);
  }
}

TEST_F(ChipsetTest, TheGraphicsRatioBytesComeFromTheScenarioAndKeepWhatIsWritten) {
  EXPECT_EQ(read_physical(0xFEDC5994, 1), 0x16u);
  EXPECT_EQ(read_physical(0xFEDC5998, 1), 0x16u);
  sim::reset_board(sim::Scenario{.graphics_ratio_limit = 0xFF, .graphics_ratio_capability = 0x1A});
  EXPECT_EQ(read_physical(0xFEDC5994, 1), 0xFFu);
  EXPECT_EQ(read_physical(0xFEDC5998, 1), 0x1Au);
  // The write goes over the scenario's 0xFF, so a plain read afterwards tells a stored byte from
  // one that is fixed by the scenario.
  write_physical(0xFEDC5994, 1, 0x19);
  EXPECT_EQ(read_physical(0xFEDC5994, 1), 0x19u);
}

TEST_F(ChipsetTest, TheCoreBoardAloneHasNoChipsetWindows) {
  // One address is tried from each group used above: PCI configuration, strap pads and ratio
  // bytes. Without the firmware board none of them can be mapped.
  sim::reset_board(sim::Scenario{.firmware = false});
  for (std::uint64_t address : {0xC0000000ull, 0xE06D0A30ull, 0xFEDC5994ull}) {
    XELT_HANDLE handle = nullptr;
    EXPECT_EQ(MapPhysToLin(address, 1, &handle), nullptr) << std::hex << address;
  }
}

}  // namespace
}  // namespace sim_test
