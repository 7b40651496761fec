// The readings behind the sensor window: three temperatures in signed whole
// degrees, four fan tachometers as 16-bit RPM counts (high byte first) and
// five supply rails as ADC counts at the rail's pin. Each reading moves
// gently around its resting value with the board's clock, a slow
// deterministic wobble of a few tenths of a degree, a few RPM or part of an
// ADC count, so a live view shows a living board. The fans follow their
// headers' drive, and a rail's reading can follow that rail's output (the
// core voltage the regulator's core rail, the DRAM voltage the rail
// controller's DRAM rail). Any byte of the window can be pinned to a fixed
// value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "sim/base/board_mutex.h"
#include "sim/core/clock.h"

namespace sim {

constexpr std::size_t kSensorWindowSize = 256;

// Window offsets of the readings; a fan's offset is that of its high byte.
constexpr std::uint8_t kCpuTemperatureOffset = 0x71;
constexpr std::uint8_t kCpuPackageTemperatureOffset = 0x52;
constexpr std::uint8_t kBoardTemperatureOffset = 0x10;
constexpr std::uint8_t kCpuFanOffset = 0x3C;
constexpr std::uint8_t kCpuOptFanOffset = 0x3E;
constexpr std::uint8_t kChassisFan1Offset = 0x3A;
constexpr std::uint8_t kChassisFan2Offset = 0x40;
constexpr std::uint8_t kCoreVoltageOffset = 0x00;      // 8 mV a count, behind a 100/909 divider
constexpr std::uint8_t kPlus12VoltOffset = 0x04;       // 8 mV a count, behind 11000/1000
constexpr std::uint8_t kPlus5VoltOffset = 0x01;        // 8 mV a count, behind 12000/3000
constexpr std::uint8_t kPlus3Point3VoltOffset = 0x03;  // 16 mV a count, no divider
constexpr std::uint8_t kDramVoltageOffset = 0x0A;      // 16 mV a count, no divider

class SensorModel {
 public:
  SensorModel(BoardMutex &mutex, const Clock &clock) : mutex_(mutex), clock_(clock) {}

  // The window byte at the offset, as it reads now.
  std::uint8_t byte(std::uint8_t offset) const;

  // The byte at the offset reads `value` until it is unpinned.
  void pin(std::uint8_t offset, std::uint8_t value);
  void unpin(std::uint8_t offset);
  // The byte pinned at the offset, if any.
  std::optional<std::uint8_t> pinned(std::uint8_t offset) const;
  // The resting value of the reading at the offset (degrees, RPM or counts), 0 for none.
  static double resting_value(std::uint8_t offset);
  // What the fans' speeds follow: the factor on each fan's resting speed,
  // by the fan's offset. Without it the fans turn at their resting speed.
  void set_fan_speed_factor(std::function<double(std::uint8_t fan_offset)> factor);
  // What the voltage reading at the offset follows: its rail's output in
  // millivolts, against the output at which the reading rests. Without it
  // the reading rests where it is.
  void follow_rail(std::uint8_t offset, double resting_millivolts, std::function<double()> millivolts);

 private:
  // The byte the readings give at the offset at this time.
  std::uint8_t live_byte(std::uint8_t offset, std::uint64_t now) const;
  // What a reading's resting value is multiplied by now.
  double fan_factor(std::uint8_t offset) const;
  double rail_factor(std::uint8_t offset) const;

  BoardMutex &mutex_;
  const Clock &clock_;
  std::array<std::optional<std::uint8_t>, kSensorWindowSize> pinned_{};
  std::function<double(std::uint8_t)> fan_speed_factor_;
  struct RailFollower {
    double resting_millivolts;
    std::function<double()> millivolts;
  };
  std::array<std::optional<RailFollower>, kSensorWindowSize> rails_{};
};

}  // namespace sim
