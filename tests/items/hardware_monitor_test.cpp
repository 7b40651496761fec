// The sensor readings through the loaded library and the host, on the
// board's sensor window with pinned bytes.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "sim/devices/sensor_window/sensor_window_model.h"
#include "tests/items/loaded_library.h"

namespace {

const sim::VariableName kFanSetup{u"ZoviBreezoSetupData", sim::kBoardSetupGuid};
// The window is half-open: 0xB00 is the first port past it.
constexpr std::uint16_t kSensorWindow = 0xA00;
constexpr std::uint16_t kSensorWindowEnd = 0xB00;

class HardwareMonitor : public LoadedLibrary {
 protected:
  static sim::SensorModel &sensors() { return sim::board().devices().sensors(); }
  // The reading of that name: the fan control settings share some names with the fans.
  static std::size_t SensorPosition(const char *name) {
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      const ITEM_INFO info = catalogue().describe(position);
      // The null check has to come before the string_view, which must not be built from a null
      // pointer.
      if ((info.flags & ITEM_FLAG_MONITOR) != 0 && info.name != nullptr &&
          std::string_view(info.name) == name) {
        return position;
      }
    }
    // A missing sensor ends the test with its name instead of reading some other item.
    throw host::ItemNotFound(name);
  }
  static ITEM_STATUS ReadSensor(const char *name) { return catalogue().read(SensorPosition(name)); }
  // Counts over the whole log, so a test clears the log before the reading it wants to measure.
  static std::size_t SensorWindowReads() {
    std::size_t count = 0;
    for (const sim::PortRead &read : sim::board().log().of<sim::PortRead>()) {
      count += read.port >= kSensorWindow && read.port < kSensorWindowEnd ? 1 : 0;
    }
    return count;
  }
};

struct ConversionCase {
  const char *sensor;
  std::uint8_t offset;
  std::vector<std::uint8_t> bytes;  // from the offset on
  // Tenths of a degree for temperatures, revolutions per minute for fans, millivolts for voltages.
  std::int32_t value;
};

class SensorConversions : public HardwareMonitor, public testing::WithParamInterface<ConversionCase> {};

TEST_P(SensorConversions, TurnWindowBytesIntoUnits) {
  const ConversionCase &c = GetParam();
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    // The sum is an int and is cut back to the one-byte offset that the window uses.
    sensors().pin(static_cast<std::uint8_t>(c.offset + i), c.bytes[i]);
  }
  const ITEM_STATUS reading = ReadSensor(c.sensor);
  EXPECT_EQ(reading.status, STS_SUCCESS);
  EXPECT_EQ(reading.value, c.value);
}

// A temperature is a signed byte times ten: 0x2D is 45 and gives 450, 0xFF is -1 and gives -10. A
// fan is two bytes, high byte first: 0x05, 0xDC gives 1500; 164 reads as 0 while 165 stands. The
// core voltage is the byte times 8, scaled by 1009/909: 100 gives 800, then 888. A byte of 0 reads
// 9, as 1 would. The other rails multiply by 96, 40 or 16.
INSTANTIATE_TEST_SUITE_P(
    Readings, SensorConversions,
    testing::Values(ConversionCase{"CPU", sim::kCpuTemperatureOffset, {0x2D}, 450},
                    ConversionCase{"CPU Package", sim::kCpuPackageTemperatureOffset, {0xFF}, -10},
                    ConversionCase{"MotherBoard", sim::kBoardTemperatureOffset, {0x80}, -1280},
                    ConversionCase{"CPU Fan", sim::kCpuFanOffset, {0x00, 0xA4}, 0},
                    ConversionCase{"CPU OPT Fan", sim::kCpuOptFanOffset, {0x00, 0xA5}, 165},
                    ConversionCase{"Chassis Fan 1", sim::kChassisFan1Offset, {0x05, 0xDC}, 1500},
                    ConversionCase{"Chassis Fan 2", sim::kChassisFan2Offset, {0x12, 0x34}, 0x1234},
                    ConversionCase{"CPU Core Voltage", sim::kCoreVoltageOffset, {0}, 9},
                    ConversionCase{"CPU Core Voltage", sim::kCoreVoltageOffset, {100}, 888},
                    ConversionCase{"CPU Core Voltage", sim::kCoreVoltageOffset, {150}, 1332},
                    ConversionCase{"CPU Core Voltage", sim::kCoreVoltageOffset, {255}, 2264},
                    // 1009 x 1768 / 909 leaves exactly half of 909 over, which rounds up.
                    ConversionCase{"CPU Core Voltage", sim::kCoreVoltageOffset, {221}, 1963},
                    ConversionCase{"+12V", sim::kPlus12VoltOffset, {125}, 12000},
                    ConversionCase{"+12V", sim::kPlus12VoltOffset, {126}, 12096},
                    ConversionCase{"+5V", sim::kPlus5VoltOffset, {127}, 5080},
                    ConversionCase{"+3.3V", sim::kPlus3Point3VoltOffset, {206}, 3296},
                    ConversionCase{"DRAM Voltage", sim::kDramVoltageOffset, {75}, 1200}));

TEST_F(HardwareMonitor, FanMinimumsComeFromTheFanSetupBytesAtLoad) {
  // By the results below, byte 7 serves both CPU fans (3 gives 400), byte 31 the first chassis fan
  // (0 gives 0) and byte 55 the second (1 gives 200).
  sim::board().firmware().nvram().write_field(kFanSetup, 7, 1, 3);
  sim::board().firmware().nvram().write_field(kFanSetup, 31, 1, 0);
  sim::board().firmware().nvram().write_field(kFanSetup, 55, 1, 1);
  // The bytes are read when the library loads, and SetUp has loaded it already. Reload keeps the
  // board and with it these writes; LoadOn would build a new board and lose them.
  Reload();
  const auto minimum = [](const char *name) { return catalogue().describe(SensorPosition(name)).minimum; };
  EXPECT_EQ(minimum("CPU Fan"), 400u);
  EXPECT_EQ(minimum("CPU OPT Fan"), 400u);
  EXPECT_EQ(minimum("Chassis Fan 1"), 0u);
  EXPECT_EQ(minimum("Chassis Fan 2"), 200u);
}

TEST_F(HardwareMonitor, AReadingWaitsForTheFirmwareToLetGoOfTheGlobalLock) {
  sensors().pin(sim::kCpuTemperatureOffset, 40);
  ASSERT_TRUE(sim::board().firmware().global_lock().take(25));
  sim::board().log().clear();
  const ITEM_STATUS reading = ReadSensor("CPU");
  EXPECT_EQ(reading.value, 400);
  EXPECT_GE(sim::board().log().of<sim::SleepCall>().size(), 25u);
  // A word of 0 means that the pending mark set during the wait is gone too, not just the
  // ownership.
  EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u) << "released after the reading";
}

TEST_F(HardwareMonitor, ALockTheFirmwareNeverReleasesEndsTheReadWithoutTouchingTheWindow) {
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  sim::board().log().clear();
  const ITEM_STATUS reading = ReadSensor("+12V");
  EXPECT_EQ(reading.status, STS_NOT_SET);
  // Without the lock the firmware may be in the middle of its own window access, so not even a
  // read is allowed.
  EXPECT_EQ(SensorWindowReads(), 0u);
  // One sleep for each try, so the reading ends after 3000 instead of hanging.
  EXPECT_EQ(sim::board().log().of<sim::SleepCall>().size(), 3000u) << "bounded by the lock's tries";
}

TEST_F(HardwareMonitor, SensorsCannotBeWrittenAndAWriteTouchesNoPort) {
  sim::board().log().clear();
  for (const char *name : {"CPU", "CPU Fan", "DRAM Voltage"}) {
    // Asks for both saving and applying, so neither path may reach the hardware.
    EXPECT_EQ(catalogue().write(SensorPosition(name), 1, ITEM_REQ_SAVE | ITEM_REQ_APPLY).status,
              STS_NOT_IMPLEMENTED);
  }
  // Reads count as well: the write is refused before the lock's registers or the window are looked
  // at.
  EXPECT_TRUE(sim::board().log().of<sim::PortRead>().empty());
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
}

TEST_F(HardwareMonitor, SensorsDescribeAsReadings) {
  const ITEM_INFO cpu = catalogue().describe(catalogue().position_of("CPU"));
  // An exact comparison: a sensor carries the monitor flag and no other.
  EXPECT_EQ(cpu.flags, ITEM_FLAG_MONITOR);
  EXPECT_EQ(cpu.default_value, 750);
  // Both ends count: 350 to 1050 in steps of one is 701 values, from 35.0 to 105.0 degrees.
  EXPECT_EQ(cpu.count, 701);
  EXPECT_EQ(cpu.low_limit, 350);
  EXPECT_EQ(cpu.high_limit, 1050);
  const ITEM_INFO rail = catalogue().describe(catalogue().position_of("+12V"));
  EXPECT_EQ(rail.minimum, 10800u);
  // 10800 plus 2400 steps reaches 13200, so the range is 12000 mV and ten percent either way.
  EXPECT_EQ(rail.count, 2401);
}

}  // namespace
