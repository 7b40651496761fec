// Chipset helpers against the board's memory: the addresses they reach, the
// bits they read and change, and what they do with a page that cannot be mapped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "items/platform/board_variant.h"
#include "items/platform/gpio_pads.h"
#include "items/platform/pci_config.h"
#include "items/platform/physical_access.h"
#include "sim/board.h"

namespace {

constexpr std::uint64_t kPageSize = 0x1000;
constexpr std::uint64_t kGraphicsVendorAddress = 0xC0010000;  // bus 0, device 2, function 0, register 0
constexpr std::uint64_t kStrapPadPage = 0xE06D0000;           // group 7 pads 0x13..0x15 at 0xA30..0xA50

class Chipset : public testing::Test {
 protected:
  void SetUp() override { sim::reset_board(); }

  static void AddPage(std::uint64_t address) {
    sim::board().memory().add_ram(address & ~(kPageSize - 1), kPageSize);
  }

  static void Poke16(std::uint64_t address, std::uint16_t value) {
    std::memcpy(sim::board().memory().ram_bytes(address, 2).data(), &value, 2);
  }

  static std::uint16_t Peek16(std::uint64_t address) {
    std::uint16_t value;
    std::memcpy(&value, sim::board().memory().ram_bytes(address, 2).data(), 2);
    return value;
  }

  static std::vector<sim::MemoryMap> Mappings() { return sim::board().log().of<sim::MemoryMap>(); }
};

TEST_F(Chipset, PadAddressesComeFromTheGroupTable) {
  EXPECT_EQ(PchGpioPadToMmioAddress(0x08000014), 0xE06E0840u);
  EXPECT_EQ(PchGpioPadToMmioAddress(0x08110015), 0xE0690850u);
  EXPECT_EQ(sim::board().debug().lines().back(),
            "PchGpioPadToMmioAddress, GpioPad = 0x8110015, Pid = 0x69, Offset = 0x850.\r\n");
}

struct PadModeCase {
  std::uint16_t lowWord;
  std::uint32_t mode;
};

class PadModes : public Chipset, public testing::WithParamInterface<PadModeCase> {};

TEST_P(PadModes, DecodeTheBufferBitsAndTheOutputLevel) {
  const std::uint64_t pad = PchGpioPadToMmioAddress(0x08000014);
  AddPage(pad);
  Poke16(pad, GetParam().lowWord);
  EXPECT_EQ(GetGpioPadMode(0x08000014), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(LowWords, PadModes,
                         testing::Values(PadModeCase{0x0201, kPadOutputHigh},
                                         PadModeCase{0x0200, kPadOutputLow}, PadModeCase{0x0100, kPadInput},
                                         PadModeCase{0x0102, kPadInput},
                                         PadModeCase{0x0300, kPadBothBuffersDisabled},
                                         PadModeCase{0x0000, kPadBothBuffersEnabled}));

TEST_F(Chipset, PadOutputChangesDirectionBeforeLevelInFourMappings) {
  const std::uint64_t pad = PchGpioPadToMmioAddress(0x08000014);
  AddPage(pad);
  Poke16(pad, 0x0102);  // input, input level high
  sim::board().log().clear();
  SetGpioPadOutput(0x08000014, 1);
  EXPECT_EQ(Peek16(pad), 0x0203);
  EXPECT_EQ(Mappings().size(), 4u);

  SetGpioPadInput(0x08000014);
  EXPECT_EQ(Peek16(pad), 0x0103);
  EXPECT_EQ(ReadGpioPadInput(0x08000014), 1u);
  SetGpioPadOutput(0x08000014, 0);
  EXPECT_EQ(Peek16(pad), 0x0202);
}

TEST_F(Chipset, PciConfigurationIsReachedThroughTheWindow) {
  AddPage(kGraphicsVendorAddress);
  Poke16(kGraphicsVendorAddress, 0x8086);
  std::uint16_t vendor = 0;
  EXPECT_EQ(ReadPciConfig16(0, 2, 0, 0, &vendor), kStatusSuccess);
  EXPECT_EQ(vendor, 0x8086);
  EXPECT_EQ(Mappings(), (std::vector<sim::MemoryMap>{{kGraphicsVendorAddress, 0x1000, true}}));
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(Chipset, AnUnmappablePageLeavesTheOutputAlone) {
  std::uint16_t vendor = 0x1234;
  EXPECT_EQ(ReadPciConfig16(0, 2, 0, 0, &vendor), kStatusInvalidParameter);
  EXPECT_EQ(vendor, 0x1234);
  std::uint32_t word = 7;
  EXPECT_EQ(ReadPhysDword(0xFEDC5994, &word), kStatusInvalidParameter);
  EXPECT_EQ(word, 7u);
  EXPECT_EQ(WritePhysByte(0xFEDC5998, 1), kStatusInvalidParameter);
}

struct StrapCase {
  std::uint8_t high, middle, low;
  std::uint8_t variant;
};

class BoardVariants : public Chipset, public testing::WithParamInterface<StrapCase> {};

TEST_P(BoardVariants, ComeFromTheThreeStrapPads) {
  AddPage(kStrapPadPage);
  const StrapCase &c = GetParam();
  Poke16(kStrapPadPage + 0xA30, c.high ? 0x0102 : 0x0100);
  Poke16(kStrapPadPage + 0xA40, c.middle ? 0x0102 : 0x0100);
  Poke16(kStrapPadPage + 0xA50, c.low ? 0x0102 : 0x0100);
  EXPECT_EQ(ReadBoardVariant(), c.variant);
}

INSTANTIATE_TEST_SUITE_P(Straps, BoardVariants,
                         testing::Values(StrapCase{0, 0, 0, 0}, StrapCase{0, 0, 1, 1},
                                         StrapCase{0, 1, 0, kUnknownBoardVariant},
                                         StrapCase{1, 0, 0, kUnknownBoardVariant}));

TEST_F(Chipset, DelaySpinsOnTheTickCountWithoutSleeping) {
  const std::uint64_t start = sim::board().clock().now();
  DelayMilliseconds(5);
  EXPECT_GT(sim::board().clock().now() - start, 5u);
  EXPECT_TRUE(sim::board().log().of<sim::SleepCall>().empty());
}

TEST_F(Chipset, DelayMeasuresTimeAcrossTheTickCountWrap) {
  sim::reset_board(sim::Scenario{.start_tick = 0xFFFFFFFD});
  const std::uint64_t start = sim::board().clock().now();
  DelayMilliseconds(5);
  EXPECT_LT(sim::board().clock().now() - start, 10u);
}

}  // namespace
