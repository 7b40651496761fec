// Exports the firmware-access functions for the tests, nothing else.
#include "common/acpi_table_search.h"
#include "contract/abi.h"
#include "items/platform/fadt_values.h"
#include "items/platform/firmware_mailbox.h"
#include "items/platform/global_lock.h"
#include "items/platform/oc_mailbox.h"
#include "items/platform/smbus.h"
#include "tests/items/platform_probe_table.h"

namespace {
constexpr PlatformProbe kProbe{
    .FindAcpiTable = &FindAcpiTable,
    .GetAcpiTable = &GetAcpiTable,
    .GetPm1EventPort = &GetPm1EventPort,
    .FindFirmwareMailbox = &FindFirmwareMailbox,
    .WriteMailbox = &WriteMailbox,
    .ReadMailbox = &ReadMailbox,
    .GetFirmwareVariable = &GetFirmwareVariable,
    .SetFirmwareVariable = &SetFirmwareVariable,
    .AcquireGlobalLock = &AcquireGlobalLock,
    .ReleaseGlobalLock = &ReleaseGlobalLock,
    .SmbusReadByte = &SmbusReadByte,
    .SmbusWriteByte = &SmbusWriteByte,
    .SmbusReadWord = &SmbusReadWord,
    .SmbusWriteWord = &SmbusWriteWord,
    .SmbusReadBlock = &SmbusReadBlock,
    .SmbusWriteBlock = &SmbusWriteBlock,
    .SmbusExecute = &SmbusExecute,
    .OcMailboxRead = &OcMailboxRead,
    .OcMailboxWrite = &OcMailboxWrite,
    .ReadOcCapability = &ReadOcCapability,
    .ReadVfItem = &ReadVfItem,
    .WriteVfItem = &WriteVfItem,
    .ReadGlobalConfig = &ReadGlobalConfig,
    .WriteGlobalConfig = &WriteGlobalConfig,
    .ConvertVoltageTarget = &ConvertVoltageTarget,
    .ConvertVoltageOffset = &ConvertVoltageOffset,
};
}  // namespace

extern "C" TAVRIN_EXPORT const PlatformProbe *tavrin_platform_probe() { return &kProbe; }
