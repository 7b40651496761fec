#include "sim/firmware/firmware.h"

#include "sim/board.h"
#include "sim/devices/sensor_window.h"
#include "sim/firmware/smi_command_port.h"

namespace sim {

Firmware::Firmware(Board &board, const Scenario &scenario)
    : nvram_(board.mutex()),
      errors_(board.mutex()),
      acpi_tables_(std::make_shared<AcpiTableImage>(
          board.memory(), scenario.acpi,
          ServiceRecordNames{scenario.flash_record_name, scenario.variable_record_name})),
      pm1_(std::make_shared<Pm1Block>(kPmBase)),
      global_lock_(board.mutex(), board.memory(), board.clock(), *pm1_),
      cmos_(std::make_shared<Cmos>(board.mutex())),
      chipset_(board.mutex(), board.memory(), scenario),
      super_io_(std::make_shared<SuperIo>(board.mutex())),
      hardware_monitor_(std::make_shared<HardwareMonitor>(board.mutex())),
      sensors_(std::make_shared<SensorModel>(board.mutex(), board.clock())),
      smbus_(std::make_shared<SmbusController>(board.mutex(), board.clock(), scenario.smbus_base)) {
  board.firmware_table_service().set_provider(acpi_tables_);
  load_board_variables(nvram_);
  flash_ = std::make_unique<FlashDevice>(board.memory(), board.log());
  flash_services_ = std::make_unique<FlashServices>(board.mutex(), board.memory(), *flash_, nvram_, errors_);
  board.ports().attach(kSmiCommandPort, kSmiCommandPort,
                       std::make_shared<SmiCommandPort>(board.memory(), nvram_, errors_,
                                                        scenario.variable_answer, *flash_services_));
  board.ports().attach(kPmBase, kPmBase + kPm1BlockLength - 1, pm1_);
  board.ports().attach(kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset, pm1_);
  board.ports().attach(kCmosLowIndexPort, kCmosHighDataPort, cmos_);
  board.ports().attach(kSioIndexPort, kSioDataPort, super_io_);
  board.ports().attach(kHwmIndexPort, kHwmDataPort, hardware_monitor_);
  board.ports().attach(kSensorWindowBase, kSensorWindowLast, std::make_shared<SensorWindow>(sensors_));
  board.ports().attach(scenario.smbus_base, scenario.smbus_base + kSmbusIoSize - 1, smbus_);
  // Strap codes that name no variant leave the regulator where variant 1 has it.
  const std::uint8_t variant = scenario.strap_code == kVariant0StrapCode ? 0 : 1;
  smbus_->add_device(kVoltageRegulatorAddress[variant], voltage_regulator(variant));
  smbus_->add_device(kRailControllerAddress, rail_controller());
}

}  // namespace sim
