// Finding the firmware's ACPI tables by signature, through the operating
// system's firmware-table service or by walking the root tables in memory.
#pragma once

#include <cstdint>

#include "contract/driver.h"

// A table signature compared as a 32-bit little-endian number.
constexpr std::uint32_t AcpiSignature(const char (&text)[5]) {
  return std::uint32_t{static_cast<unsigned char>(text[0])} |
         std::uint32_t{static_cast<unsigned char>(text[1])} << 8 |
         std::uint32_t{static_cast<unsigned char>(text[2])} << 16 |
         std::uint32_t{static_cast<unsigned char>(text[3])} << 24;
}

constexpr std::uint32_t kFadtSignature = AcpiSignature("FACP");
constexpr std::uint32_t kDsdtSignature = AcpiSignature("DSDT");

// Offsets every table and the fixed description table share.
constexpr std::uint32_t kTableLengthOffset = 4;
constexpr std::uint32_t kTableHeaderSize = 36;
constexpr std::uint32_t kFadtFirmwareCtrlOffset = 36;
constexpr std::uint32_t kFadtDsdtOffset = 40;
constexpr std::uint32_t kFadtSmiCommandOffset = 48;
constexpr std::uint32_t kFadtPm1aEventBlockOffset = 56;

// How a search ended: found, not there, or cut short by a mapping the driver
// refused, which a caller may try again later rather than take as absence.
enum AcpiLookup { kAcpiFound, kAcpiAbsent, kAcpiRefused };

// Physical address of the table with the signature, or 0. The root table's
// address is cached for the life of the process once found.
XELT_PHYS FindAcpiTable(std::uint32_t signature);

// Copies the table into buffer (at most size bytes); 1 when copied, else 0.
int GetAcpiTable(std::uint32_t signature, void *buffer, std::uint32_t size);
// The same copy, telling a refused mapping from a table that is not there.
AcpiLookup FetchAcpiTable(std::uint32_t signature, void *buffer, std::uint32_t size);
