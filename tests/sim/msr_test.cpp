// The model-specific registers through the driver's two words.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

using MsrTest = BoardTest;

// Model-specific registers are set or inspected as 64-bit values on the board and accessed through
// the driver as two 32-bit words, low word first. Plain registers hold what was stored, while an
// attached device answers for its own register number. Driver reads and writes are logged, with a
// flag telling whether the register was known.
TEST_F(MsrTest, ReadGivesTheLowWordFirst) {
  board().msrs().set(0x1AD, 0x1122334455667788);
  std::uint32_t value[2] = {};
  Xelt_ReadMSR(0x1AD, value);
  EXPECT_EQ(value[0], 0x55667788u);
  EXPECT_EQ(value[1], 0x11223344u);
}

TEST_F(MsrTest, WriteTakesTheLowWordFirst) {
  const std::uint32_t written[2] = {0x0000002D, 0x80000000};
  Xelt_WriteMSR(0x620, written);
  EXPECT_EQ(board().msrs().read(0x620), 0x800000000000002Du);
  EXPECT_THAT(board().log().entries(), ElementsAre(sim::Access{sim::MsrWrite{0x620, 0x800000000000002D}}));
}

TEST_F(MsrTest, UnknownRegisterReadsZeroAndIsMarkedInTheLog) {
  // Preset to 7 so that the zeros checked below must have been written by the read.
  std::uint32_t value[2] = {7, 7};
  Xelt_ReadMSR(0xDEAD, value);
  EXPECT_EQ(value[0], 0u);
  EXPECT_EQ(value[1], 0u);
  EXPECT_THAT(board().log().of<sim::MsrRead>(), ElementsAre(sim::MsrRead{0xDEAD, 0, false}));
}

// A register with behaviour: reads give the last write with bit 63 cleared.
class BusyBitRegister : public sim::MsrDevice {
 public:
  std::uint64_t read(std::uint32_t) override { return last_ & ~(1ull << 63); }
  void write(std::uint32_t, std::uint64_t value) override { last_ = value; }

 private:
  std::uint64_t last_ = 0;
};

TEST_F(MsrTest, DeviceAnswersForItsRegister) {
  board().msrs().attach(0x150, std::make_shared<BusyBitRegister>());
  const std::uint32_t command[2] = {0x12, 0x80000010};
  Xelt_WriteMSR(0x150, command);
  std::uint32_t value[2] = {};
  Xelt_ReadMSR(0x150, value);
  EXPECT_EQ(value[0], 0x12u);
  // The written high word 0x80000010 loses its top bit, which is bit 63 of the register, and comes
  // back as 0x10.
  EXPECT_EQ(value[1], 0x10u);
  EXPECT_THAT(board().log().of<sim::MsrRead>(), ElementsAre(sim::MsrRead{0x150, 0x0000001000000012, true}));
  // A register with a device behind it has no stored value to set, so the call throws.
  EXPECT_THROW(board().msrs().set(0x150, 0), std::logic_error);
}

}  // namespace
}  // namespace sim_test
