/*
 * Creates the devices, connects them to the board's memory and ports, and links those that depend
 * on each other. Port and memory claims share ownership of the devices with this object. The SMBus
 * controller then gets its two chips, and the sensor model gets callbacks that read the voltages
 * from those chips. The fan headers come last, as they work on several finished devices.
 */
#include "sim/board/board_devices.h"

#include "sim/board/device_settings.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/devices/smbus/voltage_regulator.h"
#include "sim/firmware/firmware_image.h"

namespace sim {

BoardDevices::BoardDevices(const BoardCore &core, const Scenario &scenario,
                           std::function<void()> watchdog_expired)
    : chipset_(core.mutex, core.memory, chipset_settings(scenario)),
      graphics_ratios_(std::make_shared<GraphicsRatioRegisters>(
          core.mutex, core.log, scenario.graphics_ratio_limit, scenario.graphics_ratio_capability)),
      cmos_(std::make_shared<Cmos>(core.mutex, core.log)),
      smbus_(std::make_shared<SmbusController>(core.mutex, core.log, core.clock, scenario.smbus_base)),
      super_io_(std::make_shared<SuperIo>(core.mutex, core.log, core.clock, std::move(watchdog_expired))),
      hardware_monitor_(std::make_shared<HardwareMonitor>(core.mutex, core.log)),
      sensors_(std::make_shared<SensorModel>(core.mutex, core.clock)),
      flash_(core.memory, core.log, reference_firmware_image) {
  core.memory.add_mmio(kGraphicsRegisterPage.base, kGraphicsRegisterPage.size, graphics_ratios_);
  core.ports.attach(kCmosLowIndexPort, kCmosHighDataPort, cmos_);
  core.ports.attach(kSioIndexPort, kSioDataPort, super_io_);
  core.ports.attach(kHwmIndexPort, kHwmDataPort, hardware_monitor_);
  // The window itself is not kept as a member; it shares the sensor model that sensors() returns,
  // so pins and rail links made there apply to the model behind these ports.
  core.ports.attach(kSensorWindowBase, kSensorWindowLast, std::make_shared<SensorWindow>(sensors_));
  // The range names its last port, not the one past it, hence the minus one.
  core.ports.attach(scenario.smbus_base, scenario.smbus_base + kSmbusIoSize - 1, smbus_);
  // Strap codes that name no variant leave the regulator where variant 1 has it.
  const std::uint8_t variant = scenario.strap_code == kVariant0StrapCode ? 0 : 1;
  // Kept so that regulator() later works out the same bus address as the one used here.
  regulator_variant_ = variant;
  const std::uint8_t regulator = regulator_address(variant);
  smbus_->add_device(regulator, "voltage regulator", voltage_regulator(variant, scenario.regulator));
  // The device has to be on the bus at this address before its answer is set.
  smbus_->set_answer(regulator, scenario.regulator.answer);
  smbus_->add_device(kRailControllerAddress, "rail controller", rail_controller());
  smbus_->set_answer(kRailControllerAddress, scenario.rail_controller);
  // The core rail's output at which the core voltage reading rests.
  constexpr double kCoreRestingMillivolts = 1200;
  // The callback looks the chip up and works out the millivolts each time it is called, so a
  // register write made since then shows in the result. It captures this object's address, so the
  // object must stay where it is while the sensor model can call it.
  sensors_->follow_rail(kCoreVoltageOffset, kCoreRestingMillivolts, [this, regulator, variant] {
    return regulator_millivolts(smbus_->device(regulator), variant, RegulatorRail::kCore);
  });
  sensors_->follow_rail(kDramVoltageOffset, kDramRail.default_millivolts, [this] {
    return rail_millivolts(smbus_->device(kRailControllerAddress), kDramRail);
  });
  // Takes references into devices owned here. As fan_headers_ is declared after them, it is
  // destroyed before this object lets go of them.
  fan_headers_ = std::make_unique<FanHeaders>(core.mutex, core.log, *super_io_, *hardware_monitor_, *sensors_,
                                              chipset_.gpio_pads());
}

SmbusRegisterFile &BoardDevices::regulator() { return smbus_->device(regulator_address(regulator_variant_)); }

}  // namespace sim
