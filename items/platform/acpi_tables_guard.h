// The guard of what the library keeps from the ACPI tables: the root table's
// address that the table search remembers, the FADT copy and the values read
// from it, and the mailbox and SMI command port found through the FADT and
// the DSDT. Held while a value is looked up or filled in.
#pragma once

#include "items/core/spin_guard.h"

class AcpiTablesGuard {
 public:
  AcpiTablesGuard();

 private:
  SpinGuard guard_;
};
