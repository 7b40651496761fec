// Exports the firmware-access functions for the tests, nothing else.
#include "common/acpi_tables.h"
#include "items/platform/firmware_mailbox.h"
#include "items/platform/global_lock.h"
#include "tests/items/platform_probe.h"

namespace {
constexpr PlatformProbe kProbe{
    &FindAcpiTable, &GetAcpiTable,        &GetPm1EventPort,     &FindFirmwareMailbox, &WriteMailbox,
    &ReadMailbox,   &GetFirmwareVariable, &SetFirmwareVariable, &AcquireGlobalLock,   &ReleaseGlobalLock};
}

extern "C" __attribute__((visibility("default"))) const PlatformProbe *tavrin_platform_probe() {
  return &kProbe;
}
