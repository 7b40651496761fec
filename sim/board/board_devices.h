// The board's devices as they are when the board starts: the chipset (its
// PCI window and GPIO pads), the processor's graphics ratio registers that
// the firmware maps, CMOS RAM, the SMBus host controller with the voltage
// regulator and the rail controller on its bus, the Super I/O chip with its
// hardware monitor, the fan headers it controls, the sensor window with the
// readings behind it, and the flash chip holding the reference image. Each
// device claims its ports or its range of the board's memory.
#pragma once

#include <functional>
#include <memory>

#include "sim/board/scenario.h"
#include "sim/chipset/chipset.h"
#include "sim/chipset/cmos.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/core/board_core.h"
#include "sim/cpu/graphics_ratio_registers.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/devices/sensor_window/sensor_window_model.h"
#include "sim/devices/super_io/fan_headers.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_hwm.h"

namespace sim {

class BoardDevices {
 public:
  // The Super I/O chip's watchdog calls watchdog_expired when it runs out.
  BoardDevices(const BoardCore &core, const Scenario &scenario, std::function<void()> watchdog_expired);

  Chipset &chipset() { return chipset_; }
  GraphicsRatioRegisters &graphics_ratios() { return *graphics_ratios_; }
  Cmos &cmos() { return *cmos_; }
  SmbusController &smbus() { return *smbus_; }
  SuperIo &super_io() { return *super_io_; }
  HardwareMonitor &hardware_monitor() { return *hardware_monitor_; }
  SensorModel &sensors() { return *sensors_; }
  FlashDevice &flash() { return flash_; }
  FanHeaders &fan_headers() { return *fan_headers_; }
  // The variant whose voltage regulator is on the bus (0 or 1), and that regulator.
  std::uint8_t regulator_variant() const { return regulator_variant_; }
  SmbusRegisterFile &regulator();

 private:
  Chipset chipset_;
  std::shared_ptr<GraphicsRatioRegisters> graphics_ratios_;
  std::shared_ptr<Cmos> cmos_;
  std::shared_ptr<SmbusController> smbus_;
  std::shared_ptr<SuperIo> super_io_;
  std::shared_ptr<HardwareMonitor> hardware_monitor_;
  std::shared_ptr<SensorModel> sensors_;
  FlashDevice flash_;
  std::unique_ptr<FanHeaders> fan_headers_;
  std::uint8_t regulator_variant_ = 0;
};

}  // namespace sim
