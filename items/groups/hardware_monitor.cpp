// Group 0x06: the board's temperatures, fan speeds and rail voltages, read on
// demand from the sensor window under the ACPI global lock.
#include "items/groups/hardware_monitor.h"
#include "contract/driver.h"
#include "items/core/byte_fields.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/platform/firmware_variables.h"
#include "items/platform/global_lock.h"
#include "items/platform/port_io.h"
#include "items/platform/processor_msrs.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kHardwareMonitorGroup = 0x06;
// Port base of the window; a sensor's offset is added to it, so the CPU temperature at 0x71 is
// read from port 0xA71.
constexpr std::uint16_t kSensorWindow = 0xA00;

// Where a reading comes from.
constexpr std::uint8_t kSourceSensorWindow = 1;
constexpr std::uint8_t kSourcePerformanceStatus = 99;

// One row says where a reading lives and how to scale it. The reading's class gives the offset its
// meaning: a temperature byte, the first of two fan bytes, or a voltage pin.
struct HWM_SENSOR_DESC {
  ITEM_ID Id;
  std::uint8_t Offset;  // fans: of the high byte
  // Zero in each row of the table, which drops its term from WindowVoltage.
  std::uint32_t RefVoltage;
  std::uint32_t R1;  // divider: 0 for none
  // The divisor in WindowVoltage, so a row with a nonzero R1 needs a nonzero R2 as well.
  std::uint32_t R2;
  std::uint8_t Source;
};

// Searched by id when an item is constructed. A reading without a row here still gets an item, but
// one with no source.
constexpr HWM_SENSOR_DESC HwmSensorTable[] = {
    {kCpuTemperatureId, 0x71, 0, 0, 0, kSourceSensorWindow},
    {kCpuPackageTemperatureId, 0x52, 0, 0, 0, kSourceSensorWindow},
    {kBoardTemperatureId, 0x10, 0, 0, 0, kSourceSensorWindow},
    {kCpuFanId, 0x3C, 0, 0, 0, kSourceSensorWindow},
    {kCpuOptFanId, 0x3E, 0, 0, 0, kSourceSensorWindow},
    {kChassisFan1Id, 0x3A, 0, 0, 0, kSourceSensorWindow},
    {kChassisFan2Id, 0x40, 0, 0, 0, kSourceSensorWindow},
    {kCoreVoltageId, 0x00, 0, 100, 909, kSourceSensorWindow},
    {kRail12VId, 0x04, 0, 11000, 1000, kSourceSensorWindow},
    {kRail5VId, 0x01, 0, 12000, 3000, kSourceSensorWindow},
    {kRail3V3Id, 0x03, 0, 0, 0, kSourceSensorWindow},
    {kDramVoltageId, 0x0A, 0, 0, 0, kSourceSensorWindow},
};

// Its Source is 0, which matches neither known source: a temperature then leaves the status
// untouched, while a fan speed or voltage reports 0 with success.
constexpr HWM_SENSOR_DESC kNoSensor{};

// The reference stays valid because the table and kNoSensor both have static storage. The
// constructors copy the fields they need, so the search runs once per item and not on each
// reading.
const HWM_SENSOR_DESC &FindSensor(ITEM_ID id) {
  for (const HWM_SENSOR_DESC &sensor : HwmSensorTable) {
    if (sensor.Id == id) {
      return sensor;
    }
  }
  return kNoSensor;
}

std::uint8_t ReadSensorByte(std::uint8_t offset) { return ReadPortByte(kSensorWindow + offset); }

// Takes the global lock around a reading; without it the status stays unset.
template <typename Reading>
void ReadUnderGlobalLock(Reading reading) {
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  // A return inside the reading leaves only the lambda, so the release below still runs.
  reading();
  ReleaseGlobalLock();
}

// Whole degrees as an 8-bit two's-complement byte, reported in tenths.
class C_HWM_TEMPERATURE : public C_ITEM {
 public:
  // Delegates so that a single lookup supplies both the offset and the source.
  explicit C_HWM_TEMPERATURE(const ITEM_INFO &descriptor)
      : C_HWM_TEMPERATURE(descriptor, FindSensor(descriptor.id)) {}

  void GetItem(ITEM_STATUS *status) override {
    ReadUnderGlobalLock([&] {
      if (source_ != kSourceSensorWindow) {
        return;
      }
      // The signed cast has to come before the multiplication: 0x2D gives 450 for 45 degrees, and
      // 0xF6 gives -100 for ten below zero, where an unsigned byte would give 2460.
      status->value = static_cast<std::int8_t>(ReadSensorByte(offset_)) * kTenthsPerDegree;
      status->status = STS_SUCCESS;
    });
  }

 private:
  C_HWM_TEMPERATURE(const ITEM_INFO &descriptor, const HWM_SENSOR_DESC &sensor)
      : C_ITEM(descriptor), offset_(sensor.Offset), source_(sensor.Source) {}

  static constexpr std::int32_t kTenthsPerDegree = 10;
  std::uint8_t offset_;
  std::uint8_t source_;
};

// A 16-bit count in revolutions per minute, high byte first.
class C_HWM_FAN_SPEED : public C_ITEM {
 public:
  C_HWM_FAN_SPEED(const ITEM_INFO &descriptor, std::uint32_t setupOffset)
      : C_HWM_FAN_SPEED(descriptor, FindSensor(descriptor.id), setupOffset) {}

  void GetItem(ITEM_STATUS *status) override {
    ReadUnderGlobalLock([&] {
      std::int32_t speed = 0;
      if (source_ == kSourceSensorWindow) {
        // The high byte is read first, then the low byte.
        const std::uint8_t high = ReadSensorByte(highOffset_);
        const std::uint8_t low = ReadSensorByte(lowOffset_);
        // High byte 0x04 and low byte 0xB0 give 4 * 256 + 176 = 1200.
        speed = high * kHighByteWeight + low;
        // Counts below 165 are reported as a standing fan: 164 becomes 0, 165 stays.
        speed = speed < kLowestCountedRpm ? 0 : speed;
      }
      // Outside the source test, so a fan without a known source succeeds with 0.
      status->value = speed;
      status->status = STS_SUCCESS;
    });
  }

 private:
  C_HWM_FAN_SPEED(const ITEM_INFO &descriptor, const HWM_SENSOR_DESC &sensor, std::uint32_t setupOffset)
      : C_ITEM(descriptor),
        lowOffset_(static_cast<std::uint8_t>(sensor.Offset + 1)),
        highOffset_(sensor.Offset),
        source_(sensor.Source) {
    // The fan's lowest-speed byte in the fan setup variable, in hundreds above one.
    const std::uint32_t lowest =
        GetFirmwareVariable(kFanSetupName, kSetupGuid, setupOffset, kLowestSpeedWidth) & kByteMask;
    // Byte 5 gives a minimum of 600 and byte 0 gives 0, not 100. The variable is read just once,
    // at construction, so a later change to it does not reach this item; low_limit keeps the
    // descriptor's value.
    info_.minimum = lowest == 0 ? 0 : (lowest + 1) * kRpmPerStep;
  }

  static constexpr std::uint32_t kLowestSpeedWidth = 1;
  static constexpr std::uint32_t kRpmPerStep = 100;
  static constexpr std::int32_t kHighByteWeight = std::int32_t{1} << kBitsPerByte;
  static constexpr std::int32_t kLowestCountedRpm = 165;
  std::uint8_t lowOffset_;
  std::uint8_t highOffset_;
  std::uint8_t source_;
};

// A rail behind its divider, in millivolts.
class C_HWM_VOLTAGE : public C_ITEM {
 public:
  // As with the other readings, the sensor row is looked up once and its divider kept in the item.
  explicit C_HWM_VOLTAGE(const ITEM_INFO &descriptor)
      : C_HWM_VOLTAGE(descriptor, FindSensor(descriptor.id)) {}

  void GetItem(ITEM_STATUS *status) override {
    ReadUnderGlobalLock([&] {
      std::uint32_t millivolts = 0;  // a sensor of no known source reads 0
      if (source_ == kSourceSensorWindow) {
        millivolts = WindowVoltage();
      } else if (source_ == kSourcePerformanceStatus) {
        millivolts = ProcessorVoltage();
      }
      status->value = static_cast<std::int32_t>(millivolts);
      status->status = STS_SUCCESS;
    });
  }

 private:
  C_HWM_VOLTAGE(const ITEM_INFO &descriptor, const HWM_SENSOR_DESC &sensor)
      : C_ITEM(descriptor),
        offset_(sensor.Offset),
        source_(sensor.Source),
        refVoltage_(sensor.RefVoltage),
        r1_(sensor.R1),
        r2_(sensor.R2) {}

  static constexpr std::uint32_t kFineMillivolts = 8;
  static constexpr std::uint32_t kCoarseMillivolts = 16;
  // The processor's voltage is in the high dword of its performance status.
  static constexpr std::uint32_t kMsrHighDword = 1;
  static constexpr std::uint32_t kMillivoltsPerVolt = 1000;

  // The window pins read at 16 mV per count; the others at 8 mV.
  static bool IsCoarsePin(std::uint8_t offset) {
    switch (offset) {
      case 2:
      case 3:
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      case 16:
        return true;
      default:
        return false;
    }
  }

  // Turns the count into millivolts at the pin, then undoes the divider as pin * (R1 + R2) / R2,
  // rounded to the nearest. For +12V a count of 125 is 1000 mV at the pin and 12000 * 1000 / 1000
  // = 12000 mV on the rail. For +5V the same count gives 15000 * 1000 / 3000 = 5000 mV.
  std::uint32_t WindowVoltage() const {
    std::uint32_t count = ReadSensorByte(offset_);
    // The core voltage never reads 0 here: count 0 is taken as 1, so 8 mV at the pin becomes 1009
    // * 8 / 909, rounded to 9 mV.
    if (info_.id == kCoreVoltageId && count == 0) {
      count = 1;
    }
    const std::uint32_t pin = count * (IsCoarsePin(offset_) ? kCoarseMillivolts : kFineMillivolts);
    // No divider: the pin carries the rail itself, and this return also avoids dividing by zero.
    if (r1_ == 0 && r2_ == 0) {
      return pin;
    }
    // The largest product in the table is +5V at full count, 15000 * 2040 = 30,600,000, which fits
    // 32 bits. A new row with larger resistor values needs the same check.
    const std::uint32_t scaled = (r1_ + r2_) * pin;
    std::uint32_t value = scaled / r2_ - (refVoltage_ * r1_) / r2_;
    // Rounds up when the remainder reaches half of R2. For the core's 8072 / 909 the quotient is 8
    // and the remainder 800, above 454, so the result is 9.
    if ((scaled - refVoltage_ * r1_) % r2_ >= r2_ / 2) {
      ++value;
    }
    return value;
  }

  static std::uint32_t ProcessorVoltage() {
    std::uint32_t status[2] = {};
    Xelt_ReadMSR(kPerformanceStatusMsr, status);
    const std::uint32_t scaled = status[kMsrHighDword] * kMillivoltsPerVolt;
    return scaled / kPerformanceStatusUnitsPerVolt +
           (scaled % kPerformanceStatusUnitsPerVolt >= kPerformanceStatusUnitsPerVolt / 2 ? 1 : 0);
  }

  std::uint8_t offset_;
  std::uint8_t source_;
  std::uint32_t refVoltage_;
  std::uint32_t r1_;
  std::uint32_t r2_;
};

constexpr std::uint32_t kSensorFlags = ITEM_FLAG_MONITOR;
// Temperatures are described in tenths of a degree, fan speeds in revolutions per minute.
constexpr std::int32_t kLowestTemperature = 350;
constexpr std::int32_t kFanLowLimit = 200;
constexpr std::int32_t kFanHighLimit = 7200;

// The count includes both ends of the range: the CPU's 350 to 1050 makes 701 values of one tenth
// each.
constexpr ITEM_INFO Temperature(ITEM_ID id, const char *name, std::int32_t defaultValue, std::int32_t high) {
  return {.id = id,
          .name = name,
          .flags = kSensorFlags,
          .default_value = defaultValue,
          .minimum = static_cast<std::uint32_t>(kLowestTemperature),
          .step = 1,
          .count = high - kLowestTemperature + 1,
          .low_limit = kLowestTemperature,
          .high_limit = high};
}

// Sets no minimum, because the C_HWM_FAN_SPEED constructor fills it from the fan setup variable.
// The range 200 to 7200 makes 7001 values.
constexpr ITEM_INFO Fan(ITEM_ID id, const char *name) {
  return {.id = id,
          .name = name,
          .flags = kSensorFlags,
          .step = 1,
          .count = kFanHighLimit - kFanLowLimit + 1,
          .low_limit = kFanLowLimit,
          .high_limit = kFanHighLimit};
}

// The limits are in millivolts, as GetItem reports them: +12V runs from 10800 to 13200, 2401
// values. They describe the range and do not clamp the reading.
constexpr ITEM_INFO Voltage(ITEM_ID id, const char *name, std::int32_t low, std::int32_t high) {
  return {.id = id,
          .name = name,
          .flags = kSensorFlags,
          .minimum = static_cast<std::uint32_t>(low),
          .step = 1,
          .count = high - low + 1,
          .low_limit = low,
          .high_limit = high};
}

// The fan setup variable holds a 24-byte block per fan; byte 7 is its lowest speed.
constexpr std::uint32_t kFanSetupBlockSize = 24;
constexpr std::uint32_t kLowestSpeedByte = 7;

// Block 0 gives byte 7, block 1 gives 31 and block 2 gives 55.
constexpr std::uint32_t LowestSpeedOffset(std::uint32_t fanBlock) {
  return fanBlock * kFanSetupBlockSize + kLowestSpeedByte;
}

// Used by both the CPU fan and the CPU OPT fan, so the two get the same minimum.
constexpr std::uint32_t kCpuFanSetupByte = LowestSpeedOffset(0);
constexpr std::uint32_t kChassisFan1SetupByte = LowestSpeedOffset(1);
constexpr std::uint32_t kChassisFan2SetupByte = LowestSpeedOffset(2);

// Ties each reading's class to its slot and descriptor. A new reading also needs a slot in
// CatalogueSlot and a row with the same id in HwmSensorTable; the fans add the offset of their
// setup byte.
constexpr Step kHardwareMonitorSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kHardwareMonitorHeaderSlot, GroupHeader(kHardwareMonitorGroup, 3)),
    VisibleItem<C_HWM_TEMPERATURE>(kCpuTemperatureSlot, Temperature(kCpuTemperatureId, "CPU", 750, 1050)),
    VisibleItem<C_HWM_TEMPERATURE>(kCpuPackageTemperatureSlot,
                                   Temperature(kCpuPackageTemperatureId, "CPU Package", 1500, 1800)),
    VisibleItem<C_HWM_TEMPERATURE>(kBoardTemperatureSlot,
                                   Temperature(kBoardTemperatureId, "MotherBoard", 600, 900)),
    VisibleItem<C_HWM_FAN_SPEED, kCpuFanSetupByte>(kCpuFanSlot, Fan(kCpuFanId, "CPU Fan")),
    VisibleItem<C_HWM_FAN_SPEED, kCpuFanSetupByte>(kCpuOptFanSlot, Fan(kCpuOptFanId, "CPU OPT Fan")),
    VisibleItem<C_HWM_FAN_SPEED, kChassisFan1SetupByte>(kChassisFan1Slot,
                                                        Fan(kChassisFan1Id, "Chassis Fan 1")),
    VisibleItem<C_HWM_FAN_SPEED, kChassisFan2SetupByte>(kChassisFan2Slot,
                                                        Fan(kChassisFan2Id, "Chassis Fan 2")),
    VisibleItem<C_HWM_VOLTAGE>(kCoreVoltageSlot, Voltage(kCoreVoltageId, "CPU Core Voltage", 0, 1700)),
    VisibleItem<C_HWM_VOLTAGE>(kRail12VSlot, Voltage(kRail12VId, "+12V", 10800, 13200)),
    VisibleItem<C_HWM_VOLTAGE>(kRail5VSlot, Voltage(kRail5VId, "+5V", 4500, 5500)),
    VisibleItem<C_HWM_VOLTAGE>(kRail3V3Slot, Voltage(kRail3V3Id, "+3.3V", 2970, 3630)),
    VisibleItem<C_HWM_VOLTAGE>(kDramVoltageSlot, Voltage(kDramVoltageId, "DRAM Voltage", 1000, 2000)),
};

}  // namespace

// The steps are local to this file; the chain is what other files can refer to.
extern const Chain kHardwareMonitorChain = ChainOf(kHardwareMonitorSteps);
