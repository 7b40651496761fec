// The board's firmware as it is when the board starts: the ACPI tables in
// low memory with the firmware-table provider, the NVRAM variable store, the
// SMI handlers behind the command port with the flashing services, and the
// PM1 event block with the firmware's side of the global lock.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/core/board_core.h"
#include "sim/core/firmware_table_service.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/capsule_service.h"
#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/firmware_settings.h"
#include "sim/firmware/flash_service.h"
#include "sim/firmware/global_lock_owner.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/pm1_block.h"
#include "sim/firmware/staged_capsule.h"
#include "sim/firmware/variable_service.h"

namespace sim {

class Firmware {
 public:
  // The firmware claims its ports in the board's port space, keeps its
  // tables in the board's memory and hands them to the firmware-table
  // service; the flashing services erase and program the board's flash chip.
  Firmware(const BoardCore &core, FirmwareTableService &tables, FlashDevice &flash,
           const FirmwareSettings &settings);

  Nvram &nvram() { return nvram_; }
  const FirmwareErrors &errors() const { return errors_; }
  Pm1Block &pm1() { return *pm1_; }
  GlobalLockOwner &global_lock() { return global_lock_; }
  FlashService &flash_service() { return flash_service_; }
  CapsuleService &capsule_service() { return capsule_service_; }
  VariableService &variable_service() { return variable_service_; }

  // Keeps the capsule the capsule service holds for the next boot, with
  // the update's flags; false, and nothing kept, unless the capsule came
  // whole with an accepted method and its image lies inside it.
  bool stage_capsule(std::uint32_t flags);
  // The capsule kept for the next boot, or null; the same pointer until it
  // changes, so that a program sees whether it did.
  std::shared_ptr<const StagedCapsule> staged_capsule() const;
  void restore_staged_capsule(std::shared_ptr<const StagedCapsule> staged);
  // The boot's update: flashes the staged capsule as its flags say, clears
  // the NVRAM to the variables the board ships with and sets the update
  // flag when they say so, and forgets the capsule. Nothing without one.
  void flash_staged_capsule_at_boot();

 private:
  // The variables the board ships with, into the NVRAM.
  void load_shipped_variables();

  BoardMutex &mutex_;
  FlashDevice &flash_;
  FirmwareSettings settings_;
  std::shared_ptr<const StagedCapsule> staged_capsule_;
  Nvram nvram_;
  FirmwareErrors errors_;
  std::shared_ptr<AcpiTableImage> acpi_tables_;
  std::shared_ptr<Pm1Block> pm1_;
  GlobalLockOwner global_lock_;
  FlashService flash_service_;
  CapsuleService capsule_service_;
  VariableService variable_service_;
};

}  // namespace sim
