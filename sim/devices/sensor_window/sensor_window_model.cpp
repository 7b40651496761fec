#include "sim/devices/sensor_window/sensor_window_model.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace sim {
namespace {

enum class Encoding {
  kSignedByte,     // whole degrees, two's complement
  kHighByteFirst,  // a 16-bit count over the offset and the next byte
  kCount,          // an unsigned ADC count
};

// One reading: its resting value, how far it swings to either side and
// how many milliseconds one swing takes.
struct Reading {
  std::uint8_t offset;
  Encoding encoding;
  double rest;
  double swing;
  double period_ms;
};

// Every resting value lies inside its reading's limits in the item library's
// catalogue, so that the board as shipped raises no alarm.
constexpr Reading kReadings[] = {
    {kCpuTemperatureOffset, Encoding::kSignedByte, 42.5, 0.6, 7000},
    {kCpuPackageTemperatureOffset, Encoding::kSignedByte, 45.4, 0.7, 5000},
    {kBoardTemperatureOffset, Encoding::kSignedByte, 38.3, 0.4, 11000},
    {kCpuFanOffset, Encoding::kHighByteFirst, 1180, 12, 6000},
    {kCpuOptFanOffset, Encoding::kHighByteFirst, 1510, 15, 8000},
    {kChassisFan1Offset, Encoding::kHighByteFirst, 860, 9, 9000},
    {kChassisFan2Offset, Encoding::kHighByteFirst, 905, 8, 10000},
    {kCoreVoltageOffset, Encoding::kCount, 135.2, 0.7, 3000},       // about 1.20 V
    {kPlus12VoltOffset, Encoding::kCount, 125.1, 0.6, 13000},       // about 12.0 V
    {kPlus5VoltOffset, Encoding::kCount, 125.3, 0.5, 17000},        // about 5.0 V
    {kPlus3Point3VoltOffset, Encoding::kCount, 206.2, 0.5, 19000},  // about 3.30 V
    {kDramVoltageOffset, Encoding::kCount, 75.2, 0.45, 23000},      // about 1.20 V
};

double wobble(const Reading &reading, std::uint64_t now) {
  const double phase = 2 * std::numbers::pi * static_cast<double>(now) / reading.period_ms;
  return reading.swing * std::sin(phase);
}

}  // namespace

double SensorModel::fan_factor(std::uint8_t offset) const {
  return fan_speed_factor_ ? fan_speed_factor_(offset) : 1.0;
}

double SensorModel::rail_factor(std::uint8_t offset) const {
  const std::optional<RailFollower> &rail = rails_[offset];
  return rail ? rail->millivolts() / rail->resting_millivolts : 1.0;
}

std::uint8_t SensorModel::live_byte(std::uint8_t offset, std::uint64_t now) const {
  for (const Reading &reading : kReadings) {
    const bool fan = reading.encoding == Encoding::kHighByteFirst;
    const bool low_byte = fan && offset == reading.offset + 1;
    if (offset != reading.offset && !low_byte) continue;
    const double factor = fan ? fan_factor(reading.offset) : rail_factor(reading.offset);
    const long value = std::lround((reading.rest + wobble(reading, now)) * factor);
    if (reading.encoding == Encoding::kHighByteFirst)
      return static_cast<std::uint8_t>(low_byte ? value & 0xFF : value >> 8);
    return static_cast<std::uint8_t>(value);  // keeps a negative temperature's two's complement
  }
  return 0;
}

std::uint8_t SensorModel::byte(std::uint8_t offset) const {
  BoardLock lock(mutex_);
  return pinned_[offset] ? *pinned_[offset] : live_byte(offset, clock_.now());
}

void SensorModel::pin(std::uint8_t offset, std::uint8_t value) {
  BoardLock lock(mutex_);
  pinned_[offset] = value;
}

std::optional<std::uint8_t> SensorModel::pinned(std::uint8_t offset) const {
  BoardLock lock(mutex_);
  return pinned_[offset];
}

double SensorModel::resting_value(std::uint8_t offset) {
  for (const Reading &reading : kReadings)
    if (reading.offset == offset) return reading.rest;
  return 0;
}

void SensorModel::set_fan_speed_factor(std::function<double(std::uint8_t)> factor) {
  BoardLock lock(mutex_);
  fan_speed_factor_ = std::move(factor);
}

void SensorModel::follow_rail(std::uint8_t offset, double resting_millivolts,
                              std::function<double()> millivolts) {
  BoardLock lock(mutex_);
  rails_[offset] = RailFollower{resting_millivolts, std::move(millivolts)};
}

void SensorModel::unpin(std::uint8_t offset) {
  BoardLock lock(mutex_);
  pinned_[offset].reset();
}

}  // namespace sim
