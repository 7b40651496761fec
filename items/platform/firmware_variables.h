// One 1-, 2- or 4-byte field of a named firmware variable, read or written
// by the firmware's SMI handler through the mailbox.
#pragma once

#include <cstdint>

struct FirmwareGuid {
  std::uint8_t bytes[16];  // standard layout: 32-, 16-, 16-bit fields little-endian, then eight bytes
};

constexpr FirmwareGuid MakeFirmwareGuid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                                        const std::uint8_t (&data4)[8]) {
  return {{static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data1 >> 8),
           static_cast<std::uint8_t>(data1 >> 16), static_cast<std::uint8_t>(data1 >> 24),
           static_cast<std::uint8_t>(data2), static_cast<std::uint8_t>(data2 >> 8),
           static_cast<std::uint8_t>(data3), static_cast<std::uint8_t>(data3 >> 8), data4[0], data4[1],
           data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]}};
}

// {EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9}: the board's setup variables.
constexpr FirmwareGuid kSetupGuid =
    MakeFirmwareGuid(0xEC87D643, 0xEBA4, 0x4BB5, {0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9});
// {A3A3B874-7636-4182-BA1E-F52C584494E3}: the overclocking settings.
constexpr FirmwareGuid kOverclockingSettingsGuid =
    MakeFirmwareGuid(0xA3A3B874, 0x7636, 0x4182, {0xBA, 0x1E, 0xF5, 0x2C, 0x58, 0x44, 0x94, 0xE3});
// {8BE4DF61-93CA-11D2-AA0D-00E098032B8C}: the UEFI global variables.
constexpr FirmwareGuid kGlobalVariableGuid =
    MakeFirmwareGuid(0x8BE4DF61, 0x93CA, 0x11D2, {0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C});

// The field's value as the firmware answered it in the value word (the caller
// narrows it to the width), or 0 when the request could not be delivered.
std::uint32_t GetFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                                  std::uint32_t width);
// The same, telling a delivered request from one that could not be: false,
// with *value 0, when the block could not be handed to the firmware or its
// answer could not be read back.
bool ReadFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                          std::uint32_t width, std::uint32_t *value);
// 1 when the request reached the firmware (the mailbox written and the SMI
// raised), 0 when it could not be delivered; the firmware's answer is not
// examined.
int SetFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                        std::uint32_t width, std::uint32_t value);
