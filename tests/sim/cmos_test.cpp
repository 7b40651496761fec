// CMOS RAM through its two index/data port pairs.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

// Writes the index to the bank's index port and the value to its data port,
// as software does.
void write_cmos(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
  SetPortVal(index_port, index, 1);
  SetPortVal(index_port + 1, value, 1);
}

std::uint8_t read_cmos(std::uint16_t index_port, std::uint8_t index) {
  SetPortVal(index_port, index, 1);
  std::uint32_t value = 0;
  GetPortVal(index_port + 1, &value, 1);
  return static_cast<std::uint8_t>(value);
}

class CmosTest : public FirmwareBoardTest {
 protected:
  static sim::Cmos &cmos() { return board().devices().cmos(); }
};

TEST_F(CmosTest, EachBankReachesItsHalfOfTheBytes) {
  struct Case {
    std::uint16_t index_port;
    std::uint8_t index;
    std::uint8_t byte;  // the byte of the 256 that the access reaches
  };
  const Case cases[] = {
      {0x70, 0x00, 0x00}, {0x70, 0x0E, 0x0E}, {0x70, 0x7F, 0x7F}, {0x72, 0x80, 0x80},
      {0x72, 0xC3, 0xC3}, {0x72, 0xFF, 0xFF}, {0x72, 0x43, 0xC3},  // the high bank ignores bit 7 of its index
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.index_port << " " << int{c.index});
    sim::reset_board();
    write_cmos(c.index_port, c.index, 0xA5);
    EXPECT_EQ(cmos().byte(c.byte), 0xA5);
    EXPECT_EQ(cmos().byte(static_cast<std::uint8_t>(c.byte ^ 0x80)), 0x00) << "the other bank";
    EXPECT_EQ(read_cmos(c.index_port, c.index), 0xA5);
  }
}

TEST_F(CmosTest, BanksKeepTheirOwnIndex) {
  cmos().set_byte(0x10, 0x11);
  cmos().set_byte(0x90, 0x99);
  SetPortVal(0x70, 0x10, 1);
  SetPortVal(0x72, 0x90, 1);
  std::uint32_t low = 0, high = 0;
  GetPortVal(0x71, &low, 1);
  GetPortVal(0x73, &high, 1);
  EXPECT_EQ(low, 0x11u);
  EXPECT_EQ(high, 0x99u);
}

TEST_F(CmosTest, ReadModifyWriteOfOneBitLeavesTheRest) {
  cmos().set_byte(0x85, 0xF0);
  const std::uint8_t old = read_cmos(0x72, 0x85);
  SetPortVal(0x73, old | 0x01, 1);
  EXPECT_EQ(cmos().byte(0x85), 0xF1);
}

}  // namespace
}  // namespace sim_test
