/*
 * Assembles the firmware side of a board in one constructor: it builds the devices and tables from
 * the scenario, then connects them to the board's table provider and I/O ports.
 */
#include "sim/firmware.h"

#include "sim/board.h"
#include "sim/smi_command_port.h"

namespace sim {

Firmware::Firmware(Board &board, const Scenario &scenario)
    : nvram_(board.mutex()),
      errors_(board.mutex()),
      tables_(std::make_shared<AcpiTables>(board.memory(), scenario.acpi)),
      pm1_(std::make_shared<Pm1Block>(kPmBase)),
      global_lock_(board.mutex(), board.memory(), board.clock(), *pm1_),
      cmos_(std::make_shared<Cmos>(board.mutex())),
      chipset_(board.mutex(), board.memory(), scenario) {
  board.firmware_tables().set_provider(tables_);
  load_board_variables(nvram_);
  flash_ = std::make_unique<FlashDevice>(board.memory(), board.log());
  board.ports().attach(
      kSmiCommandPort, kSmiCommandPort,
      std::make_shared<SmiCommandPort>(board.memory(), nvram_, errors_, scenario.variable_answer));
  // The range ends are inclusive, hence the - 1.
  board.ports().attach(kPmBase, kPmBase + kPm1BlockLength - 1, pm1_);
  // The same block also answers the release-signal port, so both ranges share its state.
  board.ports().attach(kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset, pm1_);
  board.ports().attach(kCmosLowIndexPort, kCmosHighDataPort, cmos_);
}

}  // namespace sim
