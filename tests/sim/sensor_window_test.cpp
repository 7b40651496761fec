// The sensor window at 0xA00: the readings of a living board, moving a
// little with the board's clock, and bytes pinned for a test.
#include <gmock/gmock.h>

#include <set>

#include "board_test.h"
#include "port_bytes.h"
#include "sim/devices/sensor_window/sensor_window.h"

namespace sim_test {
namespace {

// Reads the simulated sensor window through port reads and checks the decoded values against fixed
// bands, against each other and against pinned bytes. Three small decoders turn window bytes into
// signed temperatures, two-byte fan speeds and raw voltage counts, and kSensors pairs each sensor
// with its decoder. Readings depend on the board's clock, which the tests advance by hand, so
// bytes read without an advance belong to the same moment.
int temperature(std::uint8_t offset) {
  return static_cast<std::int8_t>(in_byte(sim::kSensorWindowBase + offset));
}
// High byte first: 0x04 then 0x83 gives 0x0483, or 1155. The two reads make one value only because
// the clock stands still between them.
int fan(std::uint8_t offset) {
  return in_byte(sim::kSensorWindowBase + offset) << 8 | in_byte(sim::kSensorWindowBase + offset + 1);
}
int count(std::uint8_t offset) { return in_byte(sim::kSensorWindowBase + offset); }

// A reading as software decodes it, and the band it must stay in.
struct Sensor {
  const char *name;
  // Lets one table mix all three encodings; low and high are in the decoder's units and both
  // inclusive.
  int (*decode)(std::uint8_t);
  std::uint8_t offset;
  int low;
  int high;
};

// Rails in counts: core 8 mV before 100/909 (1.1 to 1.3 V), +12 V and +5 V
// 8 mV behind their dividers, +3.3 V and DRAM 16 mV without one.
const Sensor kSensors[] = {
    {"CPU", temperature, 0x71, 41, 44},     {"CPU package", temperature, 0x52, 44, 47},
    {"board", temperature, 0x10, 37, 39},   {"CPU fan", fan, 0x3C, 1155, 1205},
    {"CPU OPT fan", fan, 0x3E, 1485, 1535}, {"chassis fan 1", fan, 0x3A, 835, 885},
    {"chassis fan 2", fan, 0x40, 880, 930}, {"core", count, 0x00, 133, 137},
    {"+12V", count, 0x04, 123, 127},        {"+5V", count, 0x01, 123, 127},
    {"+3.3V", count, 0x03, 204, 208},       {"DRAM", count, 0x0A, 73, 77},
};

class SensorWindowTest : public FirmwareBoardTest {
 protected:
  // Fetched from the current board at each call, as tests reset the board midway.
  static sim::SensorModel &sensors() { return board().devices().sensors(); }
};

TEST_F(SensorWindowTest, ReadingsStayInASmallBandAndMoveWithTheClock) {
  for (const Sensor &sensor : kSensors) {
    SCOPED_TRACE(sensor.name);
    sim::reset_board();
    std::set<int> seen;
    for (int step = 0; step < 300; ++step) {
      const int value = sensor.decode(sensor.offset);
      EXPECT_GE(value, sensor.low);
      EXPECT_LE(value, sensor.high);
      seen.insert(value);
      board().clock().advance(100);
    }
    // A frozen reading would pass the band checks, so at least two distinct values are required.
    EXPECT_GE(seen.size(), 2u) << "the reading never moved";
  }
}

TEST_F(SensorWindowTest, SameTimeSameBytes) {
  std::vector<std::uint8_t> first;
  // The counter is wider than a byte because an 8-bit one would wrap before reaching 256.
  for (unsigned offset = 0; offset < 256; ++offset) first.push_back(in_byte(sim::kSensorWindowBase + offset));
  for (unsigned offset = 0; offset < 256; ++offset)
    EXPECT_EQ(in_byte(sim::kSensorWindowBase + offset), first[offset]);
}

TEST_F(SensorWindowTest, CoreRailReadsAsAboutOnePointTwoVolts) {
  // Multiplies before dividing, since 1009 / 909 alone is 1 in integers. The band's 133 to 137
  // counts come to 1181 to 1216 mV.
  const int millivolts = count(0x00) * 8 * 1009 / 909;
  EXPECT_GE(millivolts, 1100);
  EXPECT_LE(millivolts, 1300);
}

TEST_F(SensorWindowTest, OffsetsWithoutASensorReadZero) {
  for (std::uint8_t offset : {0x02, 0x20, 0x45, 0x80, 0xFF})
    EXPECT_EQ(in_byte(sim::kSensorWindowBase + offset), 0) << int{offset};
}

TEST_F(SensorWindowTest, PinnedByteHoldsUntilUnpinned) {
  struct Case {
    std::uint8_t offset;
    std::uint8_t value;
  };
  // Covers a temperature, the low half of a fan speed, a pin to zero and an offset with no sensor.
  const Case cases[] = {{0x71, 0xFF}, {0x3D, 0xA4}, {0x00, 0x00}, {0x80, 0x12}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.offset});
    sim::reset_board();
    sensors().pin(c.offset, c.value);
    for (int step = 0; step < 50; ++step) {
      EXPECT_EQ(in_byte(sim::kSensorWindowBase + c.offset), c.value);
      board().clock().advance(250);
    }
    sensors().unpin(c.offset);
    // A second model on the same clock, with no pins, supplies the byte expected at this moment.
    const sim::SensorModel unpinned(board().mutex(), board().clock());
    EXPECT_EQ(in_byte(sim::kSensorWindowBase + c.offset), unpinned.byte(c.offset));
  }
}

TEST_F(SensorWindowTest, WritesChangeNothing) {
  sensors().pin(0x10, 0x2D);
  out_byte(sim::kSensorWindowBase + 0x10, 0x00);
  EXPECT_EQ(in_byte(sim::kSensorWindowBase + 0x10), 0x2D);
}

// The lower port lands in the low byte, giving 0xDC05; fan() would combine the same two bytes the
// other way round, as 0x05DC.
TEST_F(SensorWindowTest, WideReadTakesTheFollowingBytes) {
  sensors().pin(0x3C, 0x05);
  sensors().pin(0x3D, 0xDC);
  std::uint32_t value = 0;
  GetPortVal(sim::kSensorWindowBase + 0x3C, &value, 2);
  EXPECT_EQ(value, 0xDC05u);
}

}  // namespace
}  // namespace sim_test
