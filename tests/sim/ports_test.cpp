// The port space: unclaimed ports, dispatch to devices, register-loaded writes.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PortsTest = BoardTest;

// The variable starts as 0x12345678 so that leftover bits would show: a one-byte read that stored
// only its own byte would leave 0x123456FF. Expecting exactly 0xFF proves that the whole 32-bit
// word is replaced.
TEST_F(PortsTest, UnclaimedPortsReadAllOnesOfTheirWidth) {
  const std::pair<std::uint8_t, std::uint32_t> cases[] = {{1, 0xFF}, {2, 0xFFFF}, {4, 0xFFFFFFFF}};
  for (auto [size, all_ones] : cases) {
    SCOPED_TRACE(size);
    std::uint32_t value = 0x12345678;
    GetPortVal(0x80, &value, size);
    EXPECT_EQ(value, all_ones);
  }
}

TEST_F(PortsTest, WritesToUnclaimedPortsAreLoggedAndLost) {
  // The value is wider than the access on purpose. Only its low byte, 0x34, belongs to a one-byte
  // write, and the log must hold that byte rather than 0x1234.
  SetPortVal(0x80, 0x1234, 1);
  std::uint32_t value = 0;
  GetPortVal(0x80, &value, 1);
  EXPECT_EQ(value, 0xFFu);
  EXPECT_THAT(board().log().entries(), ElementsAre(sim::Access{sim::PortWrite{0x80, 1, 0x34}},
                                                   sim::Access{sim::PortRead{0x80, 1, 0xFF}}));
}

TEST_F(PortsTest, DeviceGetsItsPortsWithTheAccessWidth) {
  auto device = std::make_shared<RecordingPortDevice>(0xA1B2C3D4);
  board().ports().attach(0x2E, 0x2F, device);

  std::uint32_t byte = 0, dword = 0, outside = 0;
  GetPortVal(0x2E, &byte, 1);
  // Port 0x2F is the last one the device claims, yet the device gets the four-byte read whole,
  // with width 4. The port an access starts at picks the device.
  GetPortVal(0x2F, &dword, 4);
  GetPortVal(0x30, &outside, 1);
  SetPortVal(0x2F, 0x1AB, 1);
  // 0x2D lies just below the claim, as 0x30 lies just above it. Neither may turn up in the
  // device's recorded calls.
  SetPortVal(0x2D, 0x55, 1);

  EXPECT_EQ(byte, 0xD4u) << "a byte read keeps the low byte";
  EXPECT_EQ(dword, 0xA1B2C3D4u);
  EXPECT_EQ(outside, 0xFFu);
  EXPECT_THAT(device->reads, ElementsAre(PortCall{0x2E, 0, 1, {}}, PortCall{0x2F, 0, 4, {}}));
  EXPECT_THAT(device->writes, ElementsAre(PortCall{0x2F, 0xAB, 1, {}}));
}

TEST_F(PortsTest, RegisterLoadedWriteShowsTheRegistersToTheDevice) {
  auto smi = std::make_shared<SmiPortDevice>();
  auto plain = std::make_shared<RecordingPortDevice>(0);
  board().ports().attach(0xB2, 0xB3, smi);
  board().ports().attach(0x80, 0x80, plain);
  // The two filled slots, 1 and 6, hold different values, so a mix-up in the order of the
  // registers would show in the comparison.
  const std::uint32_t registers[7] = {0, 0x20001000, 0, 0, 0, 0, 7};
  const sim::SmiRegisters loaded{0, 0x20001000, 0, 0, 0, 0, 7};

  SetPortValReg(0xB2, 0xEF, 1, registers);
  SetPortValReg(0x80, 0x42, 1, registers);

  EXPECT_THAT(smi->writes, ElementsAre(PortCall{0xB2, 0xEF, 1, loaded}));
  // This device sees an ordinary write with no registers, while the log below keeps the registers
  // for both writes.
  EXPECT_THAT(plain->writes, ElementsAre(PortCall{0x80, 0x42, 1, {}})) << "a device without registers";
  EXPECT_THAT(board().log().of<sim::SmiWrite>(),
              ElementsAre(sim::SmiWrite{0xB2, 1, 0xEF, loaded}, sim::SmiWrite{0x80, 1, 0x42, loaded}));
  EXPECT_THAT(board().log().of<sim::PortWrite>(), IsEmpty());
}

TEST_F(PortsTest, OverlappingClaimsAreRefused) {
  board().ports().attach(0x70, 0x73, std::make_shared<RecordingPortDevice>(0));
  // Claims include both their ends: the first range shares port 0x73, the second shares 0x70 and
  // the third lies wholly inside.
  for (auto [first, last] :
       {std::pair<std::uint16_t, std::uint16_t>{0x73, 0x74}, {0x6F, 0x70}, {0x71, 0x72}}) {
    EXPECT_THROW(board().ports().attach(first, last, std::make_shared<RecordingPortDevice>(0)),
                 std::invalid_argument);
  }
  // Port 0x74 was also part of the refused claim 0x73 to 0x74, so this succeeds only if a refused
  // claim leaves nothing behind.
  EXPECT_NO_THROW(board().ports().attach(0x74, 0x74, std::make_shared<RecordingPortDevice>(0)));
}

TEST_F(PortsTest, AccessOfAWidthTheDriverLacksIsAFault) {
  auto device = std::make_shared<RecordingPortDevice>(0);
  board().ports().attach(0x80, 0x80, device);
  // A refused read must leave the caller's variable untouched, which this marker value shows.
  std::uint32_t value = 0x5555;
  EXPECT_EQ(GetPortVal(0x80, &value, 3), 0);
  EXPECT_EQ(SetPortVal(0x80, 1, 8), 0);
  EXPECT_EQ(value, 0x5555u);
  EXPECT_THAT(device->reads, IsEmpty());
  EXPECT_THAT(device->writes, IsEmpty());
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 2u);
}

}  // namespace
}  // namespace sim_test
