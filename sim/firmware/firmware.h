// The board's firmware and the chipset devices it sets up when the board
// starts: the ACPI tables in low memory with the firmware-table provider,
// the NVRAM variable store and the SMI handlers behind the command port,
// the PM1 event block with the firmware's side of the global lock, CMOS
// RAM, and the chipset as the firmware brings it up.
#pragma once

#include <memory>

#include "sim/chipset/chipset.h"
#include "sim/chipset/cmos.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/devices/flash_device.h"
#include "sim/devices/sensor_window_model.h"
#include "sim/devices/super_io.h"
#include "sim/devices/super_io_hwm.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/flash_services.h"
#include "sim/firmware/global_lock_owner.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/pm1_block.h"
#include "sim/scenario.h"

namespace sim {

class Board;

class Firmware {
 public:
  Firmware(Board &board, const Scenario &scenario);

  Nvram &nvram() { return nvram_; }
  const FirmwareErrors &errors() const { return errors_; }
  Pm1Block &pm1() { return *pm1_; }
  GlobalLockOwner &global_lock() { return global_lock_; }
  Cmos &cmos() { return *cmos_; }
  FlashDevice &flash() { return *flash_; }
  FlashServices &flash_services() { return *flash_services_; }
  Chipset &chipset() { return chipset_; }
  SuperIo &super_io() { return *super_io_; }
  HardwareMonitor &hardware_monitor() { return *hardware_monitor_; }
  SensorModel &sensors() { return *sensors_; }
  SmbusController &smbus() { return *smbus_; }

 private:
  Nvram nvram_;
  FirmwareErrors errors_;
  std::shared_ptr<AcpiTableImage> acpi_tables_;
  std::shared_ptr<Pm1Block> pm1_;
  GlobalLockOwner global_lock_;
  std::shared_ptr<Cmos> cmos_;
  Chipset chipset_;
  std::shared_ptr<SuperIo> super_io_;
  std::shared_ptr<HardwareMonitor> hardware_monitor_;
  std::shared_ptr<SensorModel> sensors_;
  std::shared_ptr<SmbusController> smbus_;
  std::unique_ptr<FlashDevice> flash_;
  std::unique_ptr<FlashServices> flash_services_;
};

}  // namespace sim
