// The board's firmware and the chipset devices it sets up when the board
// starts: the ACPI tables in low memory, the firmware-table provider, and
// the handlers behind the SMI command port.
#pragma once

#include <memory>

#include "sim/acpi_tables.h"
#include "sim/scenario.h"

namespace sim {

class Board;

class Firmware {
 public:
  Firmware(Board &board, const Scenario &scenario);

 private:
  std::shared_ptr<AcpiTables> tables_;
};

}  // namespace sim
