#include "sim/firmware/firmware.h"

#include "sim/board/board.h"
#include "sim/firmware/fan_setup_variables.h"
#include "sim/firmware/smi_command_port.h"

namespace sim {

Firmware::Firmware(Board &board, FlashDevice &flash, const Scenario &scenario)
    : nvram_(board.mutex()),
      errors_(board.mutex()),
      acpi_tables_(std::make_shared<AcpiTableImage>(
          board.memory(), scenario.acpi,
          ServiceRecordNames{scenario.flash_record_name, scenario.variable_record_name})),
      pm1_(std::make_shared<Pm1Block>(kPmBase)),
      global_lock_(board.mutex(), board.memory(), board.clock(), *pm1_),
      flash_service_(board.mutex(), SharedMemory(board.memory(), errors_), flash, nvram_, errors_, scenario),
      capsule_service_(board.mutex(), SharedMemory(board.memory(), errors_)),
      variable_service_(board.mutex(), SharedMemory(board.memory(), errors_), nvram_) {
  board.firmware_table_service().set_provider(acpi_tables_);
  load_board_variables(nvram_, scenario);
  load_fan_setup(nvram_, scenario.fans);
  board.ports().attach(
      kSmiCommandPort, kSmiCommandPort,
      std::make_shared<SmiCommandPort>(board.memory(), nvram_, errors_, scenario.variable_answer,
                                       SmiServices{flash_service_, capsule_service_, variable_service_}));
  board.ports().attach(kPmBase, kPmBase + kPm1BlockLength - 1, pm1_);
  board.ports().attach(kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset, pm1_);
}

}  // namespace sim
