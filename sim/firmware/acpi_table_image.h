// The board's ACPI table image: the firmware builds its tables as real
// table bytes and writes them into low memory: the root pointer in the BIOS
// area, the root table with 32-bit entries, the fixed description table,
// the firmware control structure with the global lock word, and the DSDT
// with the name objects that lead to the firmware's mailbox and service
// records. The same bytes answer the operating system's firmware-table
// service.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/core/firmware_table_service.h"
#include "sim/core/memory.h"
#include "sim/firmware/firmware_settings.h"

namespace sim {

// Where the firmware keeps its tables and buffers in low memory.
constexpr std::uint32_t kBiosAreaBase = 0xE0000;
constexpr std::uint32_t kBiosAreaLength = 0x20000;
constexpr std::uint32_t kRootPointerAddress = 0xF0004;  // on purpose not on a 16-byte boundary
constexpr std::uint32_t kRootPointerLength = 20;
constexpr std::uint32_t kRootPointerAtAreaEnd = kBiosAreaBase + kBiosAreaLength - kRootPointerLength;
constexpr std::uint32_t kSsdtAddress = 0x9E000;
constexpr std::uint32_t kRsdtAddress = 0x9E100;
constexpr std::uint32_t kFadtAddress = 0x9E200;
constexpr std::uint32_t kFacsAddress = 0x9E300;  // 64-byte aligned
constexpr std::uint32_t kDsdtAddress = 0x9E400;
constexpr std::uint32_t kMailboxAddress = 0x80000;
constexpr std::uint32_t kMailboxSize = 0x10000;
// The value of the second "RAMB" name when the DSDT has several.
constexpr std::uint32_t kSecondMailboxAddress = 0x70000;
// An address that no region of the board backs.
constexpr std::uint32_t kUnbackedAddress = 0xFED00000;

// The flash and capsule buffers behind "KSFH" and the variable-service
// buffers behind "KNVM": each record holds its buffers' addresses from byte 8.
constexpr std::uint32_t kFlashRecordAddress = 0x9D000;
constexpr std::uint32_t kFlashRecordSize = 32;
constexpr std::uint32_t kVariableRecordAddress = 0x9D100;
constexpr std::uint32_t kVariableRecordSize = 24;

// Which of the two service-record names the DSDT carries.
struct ServiceRecordNames {
  bool flash = true;     // "KSFH"
  bool variable = true;  // "KNVM"
};

constexpr std::uint16_t kSmiCommandPort = 0xB2;
constexpr std::uint16_t kPmBase = 0x1800;

constexpr std::uint32_t kFacsGlobalLockOffset = 16;

// Table signatures as the 32-bit numbers their first four bytes read as.
constexpr std::uint32_t signature(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3])) << 24;
}

// The service names its ACPI provider with the code whose bytes read "IPCA".
constexpr std::uint32_t kAcpiTableProvider = 0x41435049;

class AcpiTableImage : public FirmwareTableProvider {
 public:
  // Writes the tables for the variation into the board's low memory.
  AcpiTableImage(Memory &memory, AcpiVariation variation, ServiceRecordNames names = {});

  // The table with that signature, as the firmware-table service gives it.
  std::vector<std::uint8_t> table(std::uint32_t provider, std::uint32_t table_id) override;

 private:
  // Writes the table at its address and keeps it for the service.
  const std::vector<std::uint8_t> &publish(Memory &memory, std::uint32_t address,
                                           std::vector<std::uint8_t> table);

  std::map<std::uint32_t, std::vector<std::uint8_t>> tables_;  // by signature
};

}  // namespace sim
