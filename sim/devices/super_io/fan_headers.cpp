/*
 * Ties the Super I/O registers, the hardware monitor's source registers and the sensor window
 * together into fan behaviour. Control arrives through three callbacks set in the constructor: a
 * Super I/O change updates the drive shown on the PCH pads, a hardware monitor write is checked
 * against the write window, and the sensor model asks for a speed factor. Drive and speed are
 * worked out afresh from the registers on each call; the only state kept here is the stall flags.
 * A callback can arrive with the board's lock already held and take it again, so that lock must
 * allow nesting on one thread.
 */
#include "sim/devices/super_io/fan_headers.h"

#include <algorithm>
#include <sstream>

namespace sim {
namespace {

struct HeaderLayout {
  FanHeader header;
  std::uint8_t bank;
  bool switched;  // has a low-speed switch and PWM-DC pins
  std::uint8_t low_speed_mask;
  std::uint8_t mode_pin;  // Super I/O pin number: group * 10 + bit
  std::uint8_t switch_pin;
  GpioPadId read_back_pad;
};

// Indexed by the FanHeader value in layout(), so the rows must stay in enum order. The CPU row's
// zero pins and empty pad go unused, because switched is tested first.
constexpr HeaderLayout kHeaders[] = {
    {FanHeader::kCpu, 2, false, 0, 0, 0, {}},
    {FanHeader::kSys, 1, true, kSysFanLowSpeed, 50, 52, {11, 0x0D}},
    {FanHeader::kAux1, 8, true, kAux1FanLowSpeed, 26, 27, {7, 0x11}},
};

// Which header each fan reading of the sensor window hangs on.
struct FanReading {
  std::uint8_t offset;
  FanHeader header;
};

constexpr FanReading kFanReadings[] = {
    {kCpuFanOffset, FanHeader::kCpu},
    {kCpuOptFanOffset, FanHeader::kCpu},
    {kChassisFan1Offset, FanHeader::kSys},
    {kChassisFan2Offset, FanHeader::kAux1},
};

constexpr std::uint8_t kPinsPerGroup = 10;

// The fan curve: the idle duty up to the idle temperature, rising linearly
// to full duty. A header on low speed is capped.
constexpr double kIdleDuty = 0.3;
constexpr double kIdleDegrees = 25;
constexpr double kDutyPerDegree = 0.02;
constexpr double kFullDuty = 1.0;
constexpr double kLowSpeedDuty = 0.5;
// Temperatures the window does not show: the regulator and the chipset.
constexpr double kOtherBoardDegrees = 40;

const HeaderLayout &layout(FanHeader header) { return kHeaders[static_cast<std::size_t>(header)]; }

// At 45 degrees the duty is 0.3 + 20 * 0.02 = 0.7. It reaches 1.0 at 60 degrees, and anything
// below 25 stays at 0.3.
double curve(double degrees) {
  return std::clamp(kIdleDuty + (degrees - kIdleDegrees) * kDutyPerDegree, kIdleDuty, kFullDuty);
}

bool guarded(std::uint8_t bank, std::uint8_t reg) {
  if (bank == kGpuTemperatureBank)
    return std::find(kGpuTemperatureRegisters.begin(), kGpuTemperatureRegisters.end(), reg) !=
           kGpuTemperatureRegisters.end();
  const bool fan_bank = std::find(kFanBanks.begin(), kFanBanks.end(), bank) != kFanBanks.end();
  return fan_bank && (reg == kFanFirstSourceRegister || reg == kFanSecondSourceRegister ||
                      reg == kFanThirdSourceRegister || reg == kFanSourceFormRegister);
}

}  // namespace

FanHeaders::FanHeaders(BoardMutex &mutex, AccessLog &log, SuperIo &super_io, HardwareMonitor &monitor,
                       SensorModel &sensors, GpioPads &pads)
    : mutex_(mutex), log_(log), super_io_(super_io), monitor_(monitor), sensors_(sensors), pads_(pads) {
  follow_pins();
  super_io_.on_change([this] { follow_pins(); });
  monitor_.on_write([this](std::uint8_t bank, std::uint8_t reg) { check_write_window(bank, reg); });
  sensors_.set_fan_speed_factor([this](std::uint8_t offset) { return speed_factor(offset); });
}

// Splits the decimal pin number, so 52 becomes group 5, bit 2.
bool FanHeaders::pin_high(std::uint8_t pin_number) const {
  return super_io_.pin_level({static_cast<std::uint8_t>(pin_number / kPinsPerGroup),
                              static_cast<std::uint8_t>(pin_number % kPinsPerGroup)});
}

bool FanHeaders::low_speed(FanHeader header) const {
  const HeaderLayout &head = layout(header);
  return head.switched && (super_io_.reg(kFanSwitchDevice, kFanLowSpeedRegister) & head.low_speed_mask) != 0;
}

FanDrive FanHeaders::drive(FanHeader header) const {
  BoardLock lock(mutex_);
  const HeaderLayout &head = layout(header);
  if (!head.switched) return FanDrive::kPwm;
  // Low speed is tested before the pin select, so an AUX1 header with both bits set runs DC.
  if (low_speed(header)) return FanDrive::kDc;
  const bool pins_elsewhere =
      header == FanHeader::kAux1 && (super_io_.reg(0, kFanPinSelectRegister) & kAux1FanPinSelect) != 0;
  if (pins_elsewhere) return FanDrive::kPwm;
  return pin_high(head.mode_pin) && pin_high(head.switch_pin) ? FanDrive::kPwm : FanDrive::kDc;
}

std::optional<double> FanHeaders::temperature_of(std::uint8_t code) const {
  const auto window = [this](std::uint8_t offset) {
    // A pinned byte is signed: 0xF6 means -10 degrees, not 246.
    const std::optional<std::uint8_t> pinned = sensors_.pinned(offset);
    return pinned ? static_cast<double>(static_cast<std::int8_t>(*pinned))
                  : SensorModel::resting_value(offset);
  };
  switch (code) {
    case kFanSourceCpu:
      return window(kCpuTemperatureOffset);
    case kFanSourceCpuPackage:
      return window(kCpuPackageTemperatureOffset);
    case kFanSourceBoard:
      return window(kBoardTemperatureOffset);
    case kFanSourceGpu:
      return static_cast<std::int8_t>(monitor_.reg(kGpuTemperatureBank, kGpuTemperatureRegisters[0]));
    case kFanSourceRegulator:
    case kFanSourceChipset:
      return kOtherBoardDegrees;
    default:
      return std::nullopt;
  }
}

std::optional<double> FanHeaders::source_temperature(std::uint8_t bank) const {
  BoardLock lock(mutex_);
  const bool multi = (monitor_.reg(bank, kFanSourceFormRegister) & kFanMultiSourceForm) != 0;
  const auto code = [&](std::uint8_t reg) {
    return static_cast<std::uint8_t>(monitor_.reg(bank, reg) & kFanSourceCodeMask);
  };
  // In the single-source form code 0x1F gets no special treatment: it names no temperature, so the
  // fan runs at full duty.
  if (!multi) return temperature_of(code(kFanFirstSourceRegister));
  std::optional<double> hottest;
  for (std::uint8_t reg : {kFanFirstSourceRegister, kFanSecondSourceRegister, kFanThirdSourceRegister}) {
    if (code(reg) == kFanSourceNone) continue;
    const std::optional<double> degrees = temperature_of(code(reg));
    // One unknown code outweighs the known ones and forces full speed. If all three codes are
    // none, hottest stays empty, with the same result.
    if (!degrees) return std::nullopt;
    hottest = std::max(hottest.value_or(*degrees), *degrees);
  }
  return hottest;
}

// The cap applies last, so even a source without a temperature gives 0.5 rather than 1.0 on a
// low-speed header.
double FanHeaders::duty(std::uint8_t bank, bool capped) const {
  const std::optional<double> degrees = source_temperature(bank);
  const double wanted = degrees ? curve(*degrees) : kFullDuty;
  return capped ? std::min(wanted, kLowSpeedDuty) : wanted;
}

double FanHeaders::speed_factor(std::uint8_t fan_offset) const {
  BoardLock lock(mutex_);
  // The resting speeds are those of a fan that follows the resting CPU package.
  const double resting = curve(SensorModel::resting_value(kCpuPackageTemperatureOffset));
  for (const FanReading &reading : kFanReadings) {
    if (reading.offset != fan_offset) continue;
    if (stalled_[static_cast<std::size_t>(reading.header)]) return 0;
    const HeaderLayout &head = layout(reading.header);
    // The clamp keeps resting at 0.3 or more, so this never divides by zero. A duty of 0.8 over a
    // resting duty of 0.5 gives a factor of 1.6.
    return duty(head.bank, low_speed(reading.header)) / resting;
  }
  return 1;
}

void FanHeaders::set_stalled(FanHeader header, bool stalled) {
  BoardLock lock(mutex_);
  stalled_[static_cast<std::size_t>(header)] = stalled;
}

// Runs once at construction and again on each Super I/O change; without the first call the pads
// would not match the registers until something changed.
void FanHeaders::follow_pins() {
  for (const HeaderLayout &head : kHeaders) {
    if (head.switched) pads_.set_external_level(head.read_back_pad, drive(head.header) == FanDrive::kPwm);
  }
}

// Reached only by writes through the data port. HardwareMonitor::set_reg does not call the
// listener, so a scenario can change sources with the window closed and log nothing.
void FanHeaders::check_write_window(std::uint8_t bank, std::uint8_t reg) {
  if (!guarded(bank, reg) || (super_io_.reg(0, kFanWriteWindowRegister) & kFanWriteWindowClosed) == 0) return;
  std::ostringstream what;
  what << "hardware monitor bank " << int{bank} << " register 0x" << std::hex << int{reg}
       << " written while the fan write window is closed";
  log_.add(Fault{what.str()});
}

}  // namespace sim
