// The GPIO pads behind the sideband window: where each group's pads lie,
// how the input level follows the buffers, and what the rest of the window
// holds.
#include <gmock/gmock.h>

#include "board_test.h"

namespace sim_test {
namespace {

// Checks the GPIO pads from both sides: through physical reads and writes in the sideband window,
// and through the GpioPads object that stands for the board's wiring. A pad's address is the
// window base plus its group's port shifted left by 16, the group's first pad register and 16
// bytes per pad. In the first dword, bit 8 turns the output buffer off, bit 9 the input buffer,
// bit 0 is the output level and bit 1 the input level.
constexpr std::uint64_t kSideband = 0xE0000000;
// Group 0, pad 0x14: port 0x6E, pad register 0x700 + 0x14 * 16.
constexpr sim::GpioPadId kPad{0, 0x14};
constexpr std::uint64_t kPadAddress = 0xE06E0840;

std::uint64_t pad_address(const sim::GpioGroupLayout &group, unsigned pad) {
  return kSideband + (std::uint64_t{group.port} << 16) + group.first_pad_register + pad * 16;
}

class GpioPadsTest : public FirmwareBoardTest {
 protected:
  static sim::GpioPads &pads() { return board().devices().chipset().gpio_pads(); }
};

TEST_F(GpioPadsTest, EveryGroupsPadsFollowItsFirstPadRegisterAsInputsHeldLow) {
  for (std::uint8_t g = 0; g < sim::kGpioGroups.size(); ++g) {
    SCOPED_TRACE(testing::Message() << "group " << int{g});
    const sim::GpioGroupLayout &group = sim::kGpioGroups[g];
    const auto last = static_cast<std::uint8_t>(group.pad_count - 1);
    // Sets the last pad through the object to a value other than the default 0x0100, so the read
    // through the window proves that the computed address reaches this very pad.
    pads().configure({g, last}, 0x0300);
    EXPECT_EQ(read_physical(pad_address(group, 0), 4), 0x0100u);
    EXPECT_EQ(read_physical(pad_address(group, last), 4), 0x0300u);
  }
  EXPECT_EQ(read_physical(kPadAddress, 4), pads().config(kPad));
}

TEST_F(GpioPadsTest, BytesOutsideEveryPadBlockReadAllOnesAndIgnoreWrites) {
  const std::uint64_t outside[] = {
      kSideband,
      0xE06E06FC,  // just before group 0's first pad
      0xE06D0A80,  // just after group 7's last pad
      0xE0690A00,  // just after group 19's last pad
  };
  for (std::uint64_t address : outside) {
    SCOPED_TRACE(testing::Message() << std::hex << address);
    // Writes zeros, the opposite of what is expected back, so a write that took effect would show.
    write_physical(address, 4, 0);
    EXPECT_EQ(read_physical(address, 4), 0xFFFFFFFFu);
  }
}

TEST_F(GpioPadsTest, TheInputLevelIsThePadsOutputWhileItDrivesThePinAndTheBoardsOtherwise) {
  struct Case {
    const char *name;
    std::uint32_t written;
    bool board_high;
    std::uint32_t reads;
  };
  // Bit 1 of a read is computed and not stored. With bit 8 clear it copies bit 0, so 0x0201 reads
  // 0x0203 even with the board low; with bit 8 set it follows the board, so a written 0x0102 reads
  // 0x0100. The input buffer's bit makes no difference.
  const Case cases[] = {
      {"input, board low", 0x0100, false, 0x0100},
      {"input, board high", 0x0100, true, 0x0102},
      {"output low, board high", 0x0200, true, 0x0200},
      {"output high, board low", 0x0201, false, 0x0203},
      {"both buffers enabled, output high, board low", 0x0001, false, 0x0003},
      {"both buffers enabled, output low, board high", 0x0000, true, 0x0000},
      {"both buffers disabled, board high", 0x0300, true, 0x0302},
      {"input level written high, board low", 0x0102, false, 0x0100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pads().set_external_level(kPad, c.board_high);
    write_physical(kPadAddress, 4, c.written);
    EXPECT_EQ(read_physical(kPadAddress, 4), c.reads);
  }
}

TEST_F(GpioPadsTest, TheBoardChangingThePinIsSeenOnlyWhileTheOutputBufferIsOff) {
  write_physical(kPadAddress, 4, 0x0200);
  pads().set_external_level(kPad, true);
  EXPECT_EQ(read_physical(kPadAddress, 4), 0x0200u);
  // Turns 0x0200 into 0x0100 and leaves byte 0 alone. The board's high level, set while the pad
  // was driving, was remembered and now shows as bit 1: 0x0102.
  write_physical(kPadAddress + 1, 1, 0x01);  // byte 1 only: output buffer off, input on
  EXPECT_EQ(read_physical(kPadAddress, 4), 0x0102u);
  pads().set_external_level(kPad, false);
  EXPECT_EQ(read_physical(kPadAddress, 4), 0x0100u);
}

TEST_F(GpioPadsTest, TheRestOfAPadBlockKeepsWhatIsWritten) {
  write_physical(kPadAddress + 4, 4, 0x12345678);
  write_physical(kPadAddress + 0x0E, 2, 0xBEEF);
  EXPECT_EQ(read_physical(kPadAddress + 4, 4), 0x12345678u);
  // The two bytes written at 0x0E are the upper half of the dword at 0x0C, whose lower half is
  // still 0.
  EXPECT_EQ(read_physical(kPadAddress + 0x0C, 4), 0xBEEF0000u);
  EXPECT_EQ(read_physical(kPadAddress, 4), 0x0100u);
}

TEST_F(GpioPadsTest, APadTheGroupsDoNotHaveIsRefused) {
  // Group 7's pads end at 23 and the groups at 19, so both calls name the first number past the
  // end.
  EXPECT_THROW(pads().config({7, 24}), std::out_of_range);
  EXPECT_THROW(pads().set_external_level({20, 0}, true), std::out_of_range);
}

}  // namespace
}  // namespace sim_test
