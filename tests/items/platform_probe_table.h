// The table of the library's firmware-access functions that the tests'
// probe library exports (platform_probe_library.cpp), built from the same
// code as the library.
#pragma once

#include <cstdint>

#include "contract/driver.h"
#include "items/platform/firmware_variables.h"
#include "items/platform/oc_mailbox.h"

struct PlatformProbe {
  XELT_PHYS (*FindAcpiTable)(std::uint32_t signature);
  int (*GetAcpiTable)(std::uint32_t signature, void *buffer, std::uint32_t size);
  std::uint16_t (*GetPm1EventPort)();
  std::uint32_t (*FindFirmwareMailbox)();
  int (*WriteMailbox)(const void *source, std::uint32_t offset, std::uint32_t length);
  int (*ReadMailbox)(void *destination, std::uint32_t offset, std::uint32_t length);
  std::uint32_t (*GetFirmwareVariable)(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                                       std::uint32_t width);
  int (*SetFirmwareVariable)(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                             std::uint32_t width, std::uint32_t value);
  int (*AcquireGlobalLock)(std::uint32_t tries);
  void (*ReleaseGlobalLock)();
  std::uint32_t (*SmbusReadByte)(std::uint8_t address, std::uint8_t command);
  std::uint32_t (*SmbusWriteByte)(std::uint8_t address, std::uint8_t command, std::uint32_t value);
  std::uint32_t (*SmbusReadWord)(std::uint8_t address, std::uint8_t command);
  std::uint32_t (*SmbusWriteWord)(std::uint8_t address, std::uint8_t command, std::uint32_t value);
  std::uint32_t (*SmbusReadBlock)(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                                  std::uint8_t *buffer);
  std::uint32_t (*SmbusWriteBlock)(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                                   const std::uint8_t *buffer);
  std::uint32_t (*SmbusExecute)(std::uint16_t base, std::uint8_t operation, std::uint8_t address,
                                std::uint8_t command, bool pec, std::uint32_t *count, std::uint8_t *data);
  std::uint32_t (*OcMailboxRead)(std::uint32_t commandWord, std::uint32_t *data, std::uint32_t *completion);
  std::uint32_t (*OcMailboxWrite)(std::uint32_t commandWord, std::uint32_t data, std::uint32_t *completion);
  std::uint32_t (*ReadOcCapability)(OC_CAPABILITY *capability, std::uint32_t *completion);
  std::uint32_t (*ReadVfItem)(VF_ITEM *item, std::uint32_t *completion);
  std::uint32_t (*WriteVfItem)(VF_ITEM item, std::uint32_t *completion);
  std::uint32_t (*ReadGlobalConfig)(GLOBAL_CONFIG *config, std::uint32_t *completion);
  std::uint32_t (*WriteGlobalConfig)(GLOBAL_CONFIG config, std::uint32_t *completion);
  std::uint32_t (*ConvertVoltageTarget)(std::uint16_t value, std::uint16_t *result, std::uint8_t direction);
  std::uint32_t (*ConvertVoltageOffset)(std::int16_t value, std::int16_t *result, std::uint8_t direction);
};

extern "C" using PlatformProbeFn = const PlatformProbe * ();
constexpr char kPlatformProbeSymbol[] = "tavrin_platform_probe";
