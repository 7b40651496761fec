// Group 0x06: the board's temperatures, fan speeds and rail voltages, read on
// demand from the sensor window under the ACPI global lock.
#include "common/driver.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/platform/firmware_variables.h"
#include "items/platform/global_lock.h"
#include "items/platform/port_io.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kHardwareMonitorGroup = 0x06;
constexpr std::uint16_t kSensorWindow = 0xA00;

// Where a reading comes from.
constexpr std::uint8_t kSourceSensorWindow = 1;
constexpr std::uint8_t kSourcePerformanceStatus = 99;

struct HWM_SENSOR_DESC {
  ITEM_ID Id;
  std::uint8_t Offset;  // fans: of the high byte
  std::uint32_t RefVoltage;
  std::uint32_t R1;  // divider: 0 for none
  std::uint32_t R2;
  std::uint8_t Source;
};

constexpr HWM_SENSOR_DESC HwmSensorTable[] = {
    {0x06030012, 0x71, 0, 0, 0, kSourceSensorWindow},
    {0x06030015, 0x52, 0, 0, 0, kSourceSensorWindow},
    {0x06030014, 0x10, 0, 0, 0, kSourceSensorWindow},
    {0x06040013, 0x3C, 0, 0, 0, kSourceSensorWindow},
    {0x06040023, 0x3E, 0, 0, 0, kSourceSensorWindow},
    {0x06040073, 0x3A, 0, 0, 0, kSourceSensorWindow},
    {0x06040083, 0x40, 0, 0, 0, kSourceSensorWindow},
    {0x06020011, 0x00, 0, 100, 909, kSourceSensorWindow},
    {0x06020061, 0x04, 0, 11000, 1000, kSourceSensorWindow},
    {0x06020062, 0x01, 0, 12000, 3000, kSourceSensorWindow},
    {0x06020063, 0x03, 0, 0, 0, kSourceSensorWindow},
    {0x06020064, 0x0A, 0, 0, 0, kSourceSensorWindow},
};

constexpr HWM_SENSOR_DESC kNoSensor{};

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
  reading();
  ReleaseGlobalLock();
}

// Whole degrees as an 8-bit two's-complement byte, reported in tenths.
class C_HWM_TEMPERATURE : public C_ITEM {
 public:
  explicit C_HWM_TEMPERATURE(const ITEM_INFO &descriptor)
      : C_ITEM(descriptor),
        offset_(FindSensor(descriptor.id).Offset),
        source_(FindSensor(descriptor.id).Source) {}

  void GetItem(ITEM_STATUS *status) override {
    ReadUnderGlobalLock([&] {
      if (source_ != kSourceSensorWindow) {
        return;
      }
      status->value = static_cast<std::int8_t>(ReadSensorByte(offset_)) * kTenthsPerDegree;
      status->status = STS_SUCCESS;
    });
  }

 private:
  static constexpr std::int32_t kTenthsPerDegree = 10;
  std::uint8_t offset_;
  std::uint8_t source_;
};

// A 16-bit count in revolutions per minute, high byte first.
class C_HWM_FAN_SPEED : public C_ITEM {
 public:
  C_HWM_FAN_SPEED(const ITEM_INFO &descriptor, std::uint32_t setupOffset)
      : C_ITEM(descriptor),
        lowOffset_(static_cast<std::uint8_t>(FindSensor(descriptor.id).Offset + 1)),
        highOffset_(FindSensor(descriptor.id).Offset),
        source_(FindSensor(descriptor.id).Source) {
    // Byte 7 of the fan's block in the fan setup variable: the lowest speed, in hundreds above one.
    const std::uint32_t lowest = GetFirmwareVariable(kFanSetupName, kSetupGuid, setupOffset, 1) & kByteMask;
    info_.minimum = lowest == 0 ? 0 : (lowest + 1) * kRpmPerStep;
  }

  void GetItem(ITEM_STATUS *status) override {
    ReadUnderGlobalLock([&] {
      std::int32_t speed = 0;
      if (source_ == kSourceSensorWindow) {
        speed = ReadSensorByte(highOffset_) * kHighByteWeight + ReadSensorByte(lowOffset_);
        speed = speed < kLowestCountedRpm ? 0 : speed;
      }
      status->value = speed;
      status->status = STS_SUCCESS;
    });
  }

 private:
  static constexpr std::uint32_t kRpmPerStep = 100;
  static constexpr std::uint32_t kByteMask = 0xFF;
  static constexpr std::int32_t kHighByteWeight = 256;
  static constexpr std::int32_t kLowestCountedRpm = 165;
  std::uint8_t lowOffset_;
  std::uint8_t highOffset_;
  std::uint8_t source_;
};

// A rail behind its divider, in millivolts.
class C_HWM_VOLTAGE : public C_ITEM {
 public:
  explicit C_HWM_VOLTAGE(const ITEM_INFO &descriptor)
      : C_ITEM(descriptor),
        offset_(FindSensor(descriptor.id).Offset),
        source_(FindSensor(descriptor.id).Source),
        refVoltage_(FindSensor(descriptor.id).RefVoltage),
        r1_(FindSensor(descriptor.id).R1),
        r2_(FindSensor(descriptor.id).R2) {}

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
  static constexpr ITEM_ID kCoreVoltageId = 0x06020011;
  static constexpr std::uint32_t kFineMillivolts = 8;
  static constexpr std::uint32_t kCoarseMillivolts = 16;
  static constexpr std::uint32_t kPerformanceStatusMsr = 0x198;
  static constexpr std::uint32_t kVoltageUnitsPerVolt = 8192;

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

  std::uint32_t WindowVoltage() const {
    std::uint32_t count = ReadSensorByte(offset_);
    if (info_.id == kCoreVoltageId && count == 0) {
      count = 1;
    }
    const std::uint32_t pin = count * (IsCoarsePin(offset_) ? kCoarseMillivolts : kFineMillivolts);
    if (r1_ == 0 && r2_ == 0) {
      return pin;
    }
    const std::uint32_t scaled = (r1_ + r2_) * pin;
    std::uint32_t value = scaled / r2_ - (refVoltage_ * r1_) / r2_;
    if ((scaled - refVoltage_ * r1_) % r2_ >= r2_ / 2) {
      ++value;
    }
    return value;
  }

  static std::uint32_t ProcessorVoltage() {
    std::uint32_t status[2] = {};
    Xelt_ReadMSR(kPerformanceStatusMsr, status);
    const std::uint32_t scaled = status[1] * 1000;
    return scaled / kVoltageUnitsPerVolt +
           (scaled % kVoltageUnitsPerVolt >= kVoltageUnitsPerVolt / 2 ? 1 : 0);
  }

  std::uint8_t offset_;
  std::uint8_t source_;
  std::uint32_t refVoltage_;
  std::uint32_t r1_;
  std::uint32_t r2_;
};

constexpr std::uint32_t kSensorFlags = ITEM_FLAG_MONITOR;

constexpr ITEM_INFO Temperature(ITEM_ID id, const char *name, std::int32_t defaultValue, std::int32_t high) {
  return {.id = id,
          .name = name,
          .flags = kSensorFlags,
          .default_value = defaultValue,
          .minimum = 350,
          .step = 1,
          .count = high - 350 + 1,
          .low_limit = 350,
          .high_limit = high};
}

constexpr ITEM_INFO Fan(ITEM_ID id, const char *name) {
  return {.id = id,
          .name = name,
          .flags = kSensorFlags,
          .step = 1,
          .count = 7001,
          .low_limit = 200,
          .high_limit = 7200};
}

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
constexpr std::uint32_t kCpuFanSetupByte = 7;
constexpr std::uint32_t kChassisFan1SetupByte = 31;
constexpr std::uint32_t kChassisFan2SetupByte = 55;

constexpr Step kHardwareMonitorSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kHardwareMonitorHeaderSlot, GroupHeader(kHardwareMonitorGroup, 3)),
    VisibleItem<C_HWM_TEMPERATURE>(kCpuTemperatureSlot, Temperature(0x06030012, "CPU", 750, 1050)),
    VisibleItem<C_HWM_TEMPERATURE>(kCpuPackageTemperatureSlot,
                                   Temperature(0x06030015, "CPU Package", 1500, 1800)),
    VisibleItem<C_HWM_TEMPERATURE>(kBoardTemperatureSlot, Temperature(0x06030014, "MotherBoard", 600, 900)),
    VisibleItem<C_HWM_FAN_SPEED, kCpuFanSetupByte>(kCpuFanSlot, Fan(0x06040013, "CPU Fan")),
    VisibleItem<C_HWM_FAN_SPEED, kCpuFanSetupByte>(kCpuOptFanSlot, Fan(0x06040023, "CPU OPT Fan")),
    VisibleItem<C_HWM_FAN_SPEED, kChassisFan1SetupByte>(kChassisFan1Slot, Fan(0x06040073, "Chassis Fan 1")),
    VisibleItem<C_HWM_FAN_SPEED, kChassisFan2SetupByte>(kChassisFan2Slot, Fan(0x06040083, "Chassis Fan 2")),
    VisibleItem<C_HWM_VOLTAGE>(kCoreVoltageSlot, Voltage(0x06020011, "CPU Core Voltage", 0, 1700)),
    VisibleItem<C_HWM_VOLTAGE>(kRail12VSlot, Voltage(0x06020061, "+12V", 10800, 13200)),
    VisibleItem<C_HWM_VOLTAGE>(kRail5VSlot, Voltage(0x06020062, "+5V", 4500, 5500)),
    VisibleItem<C_HWM_VOLTAGE>(kRail3V3Slot, Voltage(0x06020063, "+3.3V", 2970, 3630)),
    VisibleItem<C_HWM_VOLTAGE>(kDramVoltageSlot, Voltage(0x06020064, "DRAM Voltage", 1000, 2000)),
};

}  // namespace

extern const Chain kHardwareMonitorChain = ChainOf(kHardwareMonitorSteps);
