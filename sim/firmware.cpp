#include "sim/firmware.h"

#include "sim/board.h"

namespace sim {

Firmware::Firmware(Board &board, const Scenario &scenario)
    : tables_(std::make_shared<AcpiTables>(board.memory(), scenario.acpi)) {
  board.firmware_tables().set_provider(tables_);
}

}  // namespace sim
