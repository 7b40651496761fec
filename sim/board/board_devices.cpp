#include "sim/board/board_devices.h"

#include "sim/board/board.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/devices/smbus/voltage_regulator.h"

namespace sim {

BoardDevices::BoardDevices(Board &board, const Scenario &scenario)
    : chipset_(board.mutex(), board.log(), board.memory(), scenario),
      cmos_(std::make_shared<Cmos>(board.mutex())),
      smbus_(std::make_shared<SmbusController>(board.mutex(), board.clock(), scenario.smbus_base)),
      super_io_(std::make_shared<SuperIo>(board.mutex(), board.clock(),
                                          [&board] { board.reset(ResetCause::kWatchdog); })),
      hardware_monitor_(std::make_shared<HardwareMonitor>(board.mutex())),
      sensors_(std::make_shared<SensorModel>(board.mutex(), board.clock())),
      flash_(board.memory(), board.log()) {
  board.ports().attach(kCmosLowIndexPort, kCmosHighDataPort, cmos_);
  board.ports().attach(kSioIndexPort, kSioDataPort, super_io_);
  board.ports().attach(kHwmIndexPort, kHwmDataPort, hardware_monitor_);
  board.ports().attach(kSensorWindowBase, kSensorWindowLast, std::make_shared<SensorWindow>(sensors_));
  board.ports().attach(scenario.smbus_base, scenario.smbus_base + kSmbusIoSize - 1, smbus_);
  // Strap codes that name no variant leave the regulator where variant 1 has it.
  const std::uint8_t variant = scenario.strap_code == kVariant0StrapCode ? 0 : 1;
  regulator_variant_ = variant;
  const std::uint8_t regulator = regulator_address(variant);
  smbus_->add_device(regulator, voltage_regulator(variant, scenario.regulator));
  smbus_->set_answer(regulator, scenario.regulator.answer);
  smbus_->add_device(kRailControllerAddress, rail_controller());
  smbus_->set_answer(kRailControllerAddress, scenario.rail_controller);
  sensors_->set_core_rail([this, regulator, variant] {
    return regulator_millivolts(smbus_->device(regulator), variant, RegulatorRail::kCore);
  });
  fan_headers_ = std::make_unique<FanHeaders>(board.mutex(), board.log(), *super_io_, *hardware_monitor_,
                                              *sensors_, chipset_.gpio_pads());
}

SmbusRegisterFile &BoardDevices::regulator() { return smbus_->device(regulator_address(regulator_variant_)); }

}  // namespace sim
