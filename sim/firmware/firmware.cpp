/*
 * Builds the firmware's parts around one board mutex, connects them to the port space and the
 * table service, and carries a capsule update across a boot. Staging takes a snapshot of what the
 * capsule service received, and the boot step consumes it, writes the flash and then adjusts the
 * NVRAM.
 */
#include "sim/firmware/firmware.h"

#include <utility>

#include "sim/firmware/fan_setup_variables.h"
#include "sim/firmware/smi_command_port.h"

namespace sim {

// Members are built in declaration order, so the variable store, the error list and the PM1 block
// exist before the services that receive them.
Firmware::Firmware(const BoardCore &core, FirmwareTableService &tables, FlashDevice &flash,
                   const FirmwareSettings &settings)
    : mutex_(core.mutex),
      flash_(flash),
      settings_(settings),
      nvram_(core.mutex),
      errors_(core.mutex),
      acpi_tables_(std::make_shared<AcpiTableImage>(
          core.memory, settings.acpi,
          ServiceRecordNames{settings.flash_record_name, settings.variable_record_name})),
      pm1_(std::make_shared<Pm1Block>(kPmBase)),
      global_lock_(core.mutex, core.memory, core.clock, *pm1_),
      flash_service_(core.mutex, SharedMemory(core.memory, errors_), flash, nvram_, errors_, settings),
      capsule_service_(core.mutex, SharedMemory(core.memory, errors_)),
      variable_service_(core.mutex, SharedMemory(core.memory, errors_), nvram_) {
  tables.set_provider(acpi_tables_);
  load_shipped_variables();
  core.ports.attach(
      kSmiCommandPort, kSmiCommandPort,
      std::make_shared<SmiCommandPort>(core.memory, nvram_, errors_, settings.variable_answer,
                                       SmiServices{flash_service_, capsule_service_, variable_service_}));
  core.ports.attach(kPmBase, kPmBase + kPm1BlockLength - 1, pm1_);
  core.ports.attach(kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset, pm1_);
}

void Firmware::load_shipped_variables() {
  load_board_variables(nvram_, settings_);
  // Comes second because it writes fields into variables that must already be in the store.
  load_fan_setup(nvram_, settings_.fans);
}

bool Firmware::stage_capsule(std::uint32_t flags) {
  // Held throughout, so that the method, the completeness check and the copied bytes belong to the
  // same capsule. A refusal leaves an earlier staged capsule in place.
  BoardLock lock(mutex_);
  const std::optional<std::uint8_t> method = capsule_service_.accepted_method();
  if (!method || !capsule_service_.capsule_complete()) return false;
  StagedCapsule staged{capsule_service_.capsule(), flags, *method};
  std::size_t offset = 0;
  if (staged_capsule_fault(staged.capsule, &offset)) return false;
  staged_capsule_ = std::make_shared<const StagedCapsule>(std::move(staged));
  return true;
}

std::shared_ptr<const StagedCapsule> Firmware::staged_capsule() const {
  BoardLock lock(mutex_);
  return staged_capsule_;
}

void Firmware::restore_staged_capsule(std::shared_ptr<const StagedCapsule> staged) {
  BoardLock lock(mutex_);
  staged_capsule_ = std::move(staged);
}

void Firmware::flash_staged_capsule_at_boot() {
  BoardLock lock(mutex_);
  if (!staged_capsule_) return;
  // Emptied before flashing, so one staging leads to one update; the local pointer keeps the
  // capsule alive meanwhile.
  const std::shared_ptr<const StagedCapsule> staged = std::exchange(staged_capsule_, nullptr);
  flash_staged_capsule(*staged, flash_);
  if ((staged->flags & kUpdateClearNv) != 0) {
    nvram_.clear();
    load_shipped_variables();
  }
  // Must follow the clearing, which would otherwise wipe the flag when both bits are set.
  if ((staged->flags & kUpdateSetFlag) != 0) nvram_.define(kUpdateFlagVariable, {kUpdateFlagSet});
}

}  // namespace sim
