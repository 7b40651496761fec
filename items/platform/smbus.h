// Transfers on the board's SMBus through the chipset's host controller, by
// polling. Results are kStatusSuccess or a failure status, whose bit 31 is
// set; the read operations carry the data in their low bits.
#pragma once

#include <cstdint>

#include "items/platform/platform_status.h"

// SMBus operations, numbered as the firmware's SMBus services number them.
enum SmbusOperation : std::uint8_t {
  kSmbusSendByte = 3,
  kSmbusReadByte = 4,
  kSmbusWriteByte = 5,
  kSmbusReadWord = 6,
  kSmbusWriteWord = 7,
  kSmbusReadBlock = 8,
  kSmbusWriteBlock = 9,
};
constexpr std::uint32_t kSmbusUnsupportedOperation = 1;
constexpr std::uint32_t kSmbusMaximumBlock = 32;

std::uint32_t SmbusReadByte(std::uint8_t address, std::uint8_t command);
std::uint32_t SmbusWriteByte(std::uint8_t address, std::uint8_t command, std::uint32_t value);
std::uint32_t SmbusReadWord(std::uint8_t address, std::uint8_t command);
std::uint32_t SmbusWriteWord(std::uint8_t address, std::uint8_t command, std::uint32_t value);
std::uint32_t SmbusReadBlock(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                             std::uint8_t *buffer);
std::uint32_t SmbusWriteBlock(std::uint8_t address, std::uint8_t command, std::uint32_t length,
                              const std::uint8_t *buffer);

// The controller's I/O base from PCI 0:31.4 register 0x20, or 0 when it cannot be read.
std::uint16_t GetSmbusBase();
// One operation of the table above; count is in/out (block operations
// return the controller's block count).
std::uint32_t SmbusExecute(std::uint16_t base, std::uint8_t operation, std::uint8_t address,
                           std::uint8_t command, bool pec, std::uint32_t *count, std::uint8_t *data);
