#include "sim/firmware/firmware.h"

#include "sim/firmware/fan_setup_variables.h"
#include "sim/firmware/smi_command_port.h"

namespace sim {

Firmware::Firmware(const BoardCore &core, FirmwareTableService &tables, FlashDevice &flash,
                   const FirmwareSettings &settings)
    : nvram_(core.mutex),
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
  load_board_variables(nvram_, settings);
  load_fan_setup(nvram_, settings.fans);
  core.ports.attach(
      kSmiCommandPort, kSmiCommandPort,
      std::make_shared<SmiCommandPort>(core.memory, nvram_, errors_, settings.variable_answer,
                                       SmiServices{flash_service_, capsule_service_, variable_service_}));
  core.ports.attach(kPmBase, kPmBase + kPm1BlockLength - 1, pm1_);
  core.ports.attach(kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset, pm1_);
}

}  // namespace sim
