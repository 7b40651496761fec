// The board's firmware and the chipset devices it sets up when the board
// starts: the ACPI tables in low memory with the firmware-table provider,
// the NVRAM variable store and the SMI handlers behind the command port.
#pragma once

#include <memory>

#include "sim/acpi_tables.h"
#include "sim/firmware_errors.h"
#include "sim/nvram.h"
#include "sim/scenario.h"

namespace sim {

class Board;

class Firmware {
 public:
  Firmware(Board &board, const Scenario &scenario);

  Nvram &nvram() { return nvram_; }
  const FirmwareErrors &errors() const { return errors_; }

 private:
  Nvram nvram_;
  FirmwareErrors errors_;
  std::shared_ptr<AcpiTables> tables_;
};

}  // namespace sim
