// The board's fan headers and the fan control of the Super I/O chip's
// hardware monitor. Each of the fan banks 1 (the SYS header, chassis fan
// 1), 2 (the CPU header, with the CPU OPT fan) and 8 (the AUX1 header,
// chassis fan 2) chooses the temperatures that drive its fan in its source
// registers: 0x00 holds the only source in bits 4..0, or, with bit 0 of
// 0x1F set, the first of up to three (0x1D and 0x1E the others, 0x1F
// coding none). The fan turns at a duty that rises with the hottest of its
// sources, and at full speed when a source code names no temperature; the
// speeds in the sensor window follow. Bank 12 takes the GPU's temperature
// in registers 0x2F, 0x31 and 0x35, and code 0x0B reads it from 0x2F.
// Software may write these registers only while bit 4 of configuration
// register 0x28 is clear; a write with the bit set still lands but is
// logged as a Fault.
//
// The SYS and AUX1 headers drive their fan by PWM or DC. A header whose
// low-speed bit is set in register 0xE1 of logical device 0x0D (bit 0 SYS,
// bit 3 AUX1) runs DC at a capped duty; otherwise it runs PWM while its mode
// pin (Super I/O pin 50 SYS, 26 AUX1) and its switch pin (52, 27) are high,
// and DC when either is low. The AUX1 header keeps PWM while bit 3 of
// configuration register 0x2C gives its pins to their other function. The
// drive reads back on a PCH pad, high for PWM: pad 0x0D of group 11 (SYS),
// pad 0x11 of group 7 (AUX1). A fault knob stops a header's fan.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/base/board_mutex.h"
#include "sim/chipset/gpio_pads.h"
#include "sim/core/access_log.h"
#include "sim/devices/sensor_window/sensor_window_model.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_hwm.h"

namespace sim {

// Configuration registers of the fan control.
constexpr std::uint8_t kFanWriteWindowRegister = 0x28;  // global
constexpr std::uint8_t kFanWriteWindowClosed = 0x10;
constexpr std::uint8_t kFanPinSelectRegister = 0x2C;  // global
constexpr std::uint8_t kAux1FanPinSelect = 0x08;
constexpr std::uint8_t kFanSwitchDevice = 0x0D;
constexpr std::uint8_t kFanLowSpeedRegister = 0xE1;
constexpr std::uint8_t kSysFanLowSpeed = 0x01;
constexpr std::uint8_t kAux1FanLowSpeed = 0x08;

// Fan bank registers.
constexpr std::uint8_t kFanFirstSourceRegister = 0x00;
constexpr std::uint8_t kFanSecondSourceRegister = 0x1D;
constexpr std::uint8_t kFanThirdSourceRegister = 0x1E;
constexpr std::uint8_t kFanSourceFormRegister = 0x1F;
constexpr std::uint8_t kFanMultiSourceForm = 0x01;
constexpr std::uint8_t kFanSourceCodeMask = 0x1F;

// Source codes.
constexpr std::uint8_t kFanSourceBoard = 0x01;
constexpr std::uint8_t kFanSourceRegulator = 0x03;
constexpr std::uint8_t kFanSourceChipset = 0x07;
constexpr std::uint8_t kFanSourceGpu = 0x0B;
constexpr std::uint8_t kFanSourceCpuPackage = 0x10;
constexpr std::uint8_t kFanSourceCpu = 0x1C;
constexpr std::uint8_t kFanSourceNone = 0x1F;

// The GPU temperature feed, in signed whole degrees.
constexpr std::uint8_t kGpuTemperatureBank = 12;
constexpr std::array<std::uint8_t, 3> kGpuTemperatureRegisters{0x2F, 0x31, 0x35};

enum class FanHeader { kCpu, kSys, kAux1 };
enum class FanDrive { kPwm, kDc };

class FanHeaders {
 public:
  FanHeaders(BoardMutex &mutex, AccessLog &log, SuperIo &super_io, HardwareMonitor &monitor,
             SensorModel &sensors, GpioPads &pads);

  FanDrive drive(FanHeader header) const;
  // The hottest temperature among the bank's sources, in degrees; none
  // when a source names no temperature (the fan then runs at full speed).
  std::optional<double> source_temperature(std::uint8_t bank) const;
  // The factor on the resting speed of the fan at the sensor window offset.
  double speed_factor(std::uint8_t fan_offset) const;

  // Fault knob: the header's fan stops (its tachometer reads 0) or turns again.
  void set_stalled(FanHeader header, bool stalled);

 private:
  bool pin_high(std::uint8_t pin_number) const;
  bool low_speed(FanHeader header) const;
  std::optional<double> temperature_of(std::uint8_t code) const;
  double duty(std::uint8_t bank, bool capped) const;
  void follow_pins();
  void check_write_window(std::uint8_t bank, std::uint8_t reg);

  BoardMutex &mutex_;
  AccessLog &log_;
  SuperIo &super_io_;
  HardwareMonitor &monitor_;
  SensorModel &sensors_;
  GpioPads &pads_;
  std::array<bool, 3> stalled_{};
};

}  // namespace sim
