// Chipset helpers against the board's chipset: the addresses they reach, the
// bits they read and change, and what they do with a page that cannot be mapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/platform/board_variant.h"
#include "items/platform/busy_delay.h"
#include "items/platform/gpio_pads.h"
#include "items/platform/pci_config.h"
#include "items/platform/physical_access.h"
#include "items/platform/platform_status.h"
#include "sim/board/board.h"

namespace {

// Exercises the helpers that reach pads, PCI configuration space and physical memory through
// mapped pages of the simulated board. The fixture resets the board before each test; a test then
// arranges pads, faults or a new scenario, calls a helper, and checks the result against the
// registers, the mapping log or the debug lines. Tests that need another scenario reset the board
// again in their body, so whatever they compare with, such as a start time, has to be read after
// that reset.
constexpr std::uint64_t kGraphicsVendorAddress = 0xC0010000;  // bus 0, device 2, function 0, register 0
// The same pad in two notations, the helpers' packed number here and the board's group and index
// below; change both together.
constexpr GpioPad kPad = 0x08000014;
constexpr sim::GpioPadId kPadOnTheBoard{0, 0x14};

// The board as shipped, its chipset brought up by the firmware.
class Chipset : public testing::Test {
 protected:
  void SetUp() override { sim::reset_board(); }

  static sim::GpioPads &Pads() { return sim::board().devices().chipset().gpio_pads(); }
  static std::uint16_t PadLowWord() { return static_cast<std::uint16_t>(Pads().config(kPadOnTheBoard)); }
  static std::vector<sim::MemoryMap> Mappings() { return sim::board().log().of<sim::MemoryMap>(); }
};

TEST_F(Chipset, PadAddressesComeFromTheGroupTable) {
  EXPECT_EQ(PchGpioPadToMmioAddress(0x08000014), 0xE06E0840u);
  EXPECT_EQ(PchGpioPadToMmioAddress(0x08110015), 0xE0690850u);
  // The address is put together from the traced parts: 0xE0000000 + (0x69 << 16) + 0x850 =
  // 0xE0690850.
  EXPECT_EQ(sim::board().debug().lines().back(),
            "PchGpioPadToMmioAddress, GpioPad = 0x8110015, Pid = 0x69, Offset = 0x850.\r\n");
}

struct PadModeCase {
  std::uint16_t lowWord;
  std::uint32_t mode;
};

class PadModes : public Chipset, public testing::WithParamInterface<PadModeCase> {};

TEST_P(PadModes, DecodeTheBufferBitsAndTheOutputLevel) {
  Pads().configure(kPadOnTheBoard, GetParam().lowWord);
  EXPECT_EQ(GetGpioPadMode(kPad), GetParam().mode);
}

// Bit 9 set turns the input buffer off and bit 8 set turns the output buffer off, so 0x0200 is an
// output and 0x0100 an input. Bit 0 is the output level, which matters for an output; bit 1 is the
// input level and does not change the mode.
INSTANTIATE_TEST_SUITE_P(LowWords, PadModes,
                         testing::Values(PadModeCase{0x0201, kPadOutputHigh},
                                         PadModeCase{0x0200, kPadOutputLow}, PadModeCase{0x0100, kPadInput},
                                         PadModeCase{0x0102, kPadInput},
                                         PadModeCase{0x0300, kPadBothBuffersDisabled},
                                         PadModeCase{0x0000, kPadBothBuffersEnabled}));

TEST_F(Chipset, PadOutputChangesDirectionBeforeLevelInFourMappings) {
  Pads().set_external_level(kPadOnTheBoard, true);
  ASSERT_EQ(PadLowWord(), 0x0102) << "input, input level high";
  sim::board().log().clear();
  SetGpioPadOutput(kPad, 1);
  // From 0x0102, bit 8 is cleared, bit 9 set and bit 0 set; bit 1 stays set because the pad now
  // reads its own high output.
  EXPECT_EQ(PadLowWord(), 0x0203);
  EXPECT_EQ(Mappings().size(), 4u);

  SetGpioPadInput(kPad);
  // Back to input: bits 8 and 9 swap, while bit 0 keeps the last output level.
  EXPECT_EQ(PadLowWord(), 0x0103);
  EXPECT_EQ(ReadGpioPadInput(kPad), 1u);
  SetGpioPadOutput(kPad, 0);
  EXPECT_EQ(PadLowWord(), 0x0200) << "the input level follows the pad's own output, not the board's high";
}

TEST_F(Chipset, PciConfigurationIsReachedThroughTheWindow) {
  std::uint16_t vendor = 0;
  EXPECT_EQ(ReadPciConfig16(0, 2, 0, 0, &vendor), kStatusSuccess);
  EXPECT_EQ(vendor, 0x8086);
  // One page is mapped for the read, and the leak check shows it is released again.
  EXPECT_EQ(Mappings(), (std::vector<sim::MemoryMap>{{kGraphicsVendorAddress, 0x1000, true}}));
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(Chipset, AnUnmappablePageLeavesTheOutputAlone) {
  sim::board().faults().fail_mappings_at(kGraphicsVendorAddress);
  sim::board().faults().fail_mappings_at(sim::kGraphicsRegisterPage.base);
  // The starting values 0x1234 and 7 show that a failed read does not write to its output.
  std::uint16_t vendor = 0x1234;
  EXPECT_EQ(ReadPciConfig16(0, 2, 0, 0, &vendor), kStatusInvalidParameter);
  EXPECT_EQ(vendor, 0x1234);
  std::uint32_t word = 7;
  EXPECT_EQ(ReadPhysDword(0xFEDC5994, &word), kStatusInvalidParameter);
  EXPECT_EQ(word, 7u);
  EXPECT_EQ(WritePhysByte(0xFEDC5998, 1), kStatusInvalidParameter);
}

struct GraphicsCase {
  const char *name;
  bool graphics;
  std::uint8_t enabled;
  std::uint16_t vendor;
  std::vector<std::string> traces;
};

TEST_F(Chipset, GraphicsPresenceComesFromTheHostBridgeAndTheGraphicsFunction) {
  const GraphicsCase cases[] = {
      {"graphics enabled",
       true,
       1,
       0x8086,
       {"Reg50 = 0x0.\r\n", "Reg54 = 0x11.\r\n", "IGD Present = 0x8086.\r\n"}},
      {"graphics turned off",
       false,
       0,
       0xFFFF,
       {"Reg50 = 0x2.\r\n", "Reg54 = 0x1.\r\n", "IGD Present = 0xFFFF.\r\n"}},
  };
  for (const GraphicsCase &c : cases) {
    SCOPED_TRACE(c.name);
    sim::reset_board(sim::Scenario{.integrated_graphics = c.graphics});
    // 0xAA is neither expected answer, so a helper that wrote nothing would be noticed.
    std::uint8_t enabled = 0xAA;
    IsIgdEnabled(&enabled);
    EXPECT_EQ(enabled, c.enabled);
    std::uint16_t vendor = 0;
    ReadIgdVendorId(&vendor);
    // A PCI function that is absent reads as all ones, hence 0xFFFF with graphics off.
    EXPECT_EQ(vendor, c.vendor);
    EXPECT_EQ(sim::board().debug().lines(), c.traces);
  }
}

struct StrapCase {
  std::uint8_t code;
  std::uint8_t variant;
};

class BoardVariants : public Chipset, public testing::WithParamInterface<StrapCase> {};

TEST_P(BoardVariants, ComeFromTheThreeStrapPads) {
  // Replaces the board from SetUp, as the strap code is part of the scenario. Codes 0 and 1 are
  // known variants; 2 to 7 give the unknown one.
  sim::reset_board(sim::Scenario{.strap_code = GetParam().code});
  EXPECT_EQ(ReadBoardVariant(), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(Straps, BoardVariants,
                         testing::Values(StrapCase{0, 0}, StrapCase{1, 1}, StrapCase{2, kUnknownBoardVariant},
                                         StrapCase{3, kUnknownBoardVariant},
                                         StrapCase{4, kUnknownBoardVariant},
                                         StrapCase{5, kUnknownBoardVariant},
                                         StrapCase{6, kUnknownBoardVariant},
                                         StrapCase{7, kUnknownBoardVariant}),
                         [](const testing::TestParamInfo<StrapCase> &straps) {
                           return "Code" + std::to_string(straps.param.code);
                         });

TEST_F(Chipset, DelaySpinsOnTheTickCountWithoutSleeping) {
  const std::uint64_t start = sim::board().clock().now();
  DelayMilliseconds(5);
  // Strictly more than 5 ticks must pass: the first tick may be partly over when the delay starts.
  EXPECT_GT(sim::board().clock().now() - start, 5u);
  EXPECT_TRUE(sim::board().log().of<sim::SleepCall>().empty());
}

TEST_F(Chipset, DelayMeasuresTimeAcrossTheTickCountWrap) {
  sim::reset_board(sim::Scenario{.start_tick = 0xFFFFFFFD});
  const std::uint64_t start = sim::board().clock().now();
  DelayMilliseconds(5);
  const std::uint64_t elapsed = sim::board().clock().now() - start;
  EXPECT_GT(elapsed, 5u);
  EXPECT_LT(elapsed, 10u);
}

}  // namespace
